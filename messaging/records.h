// Records of the messaging interface, in the layouts the platform uses: natural alignment,
// pointer-sized members. In a 32-bit process SPropValue is 16 bytes with its 8-byte value union
// at offset 8; in a 64-bit process the union grows to 16 bytes and the record to 24.
#pragma once

#include <windows.h>

#include <cstddef>

struct MAPIUID {
  BYTE ab[16];
};

struct SBinary {
  ULONG cb;
  LPBYTE lpb;
};

union CURRENCY_VALUE {
  struct {
    ULONG Lo;
    LONG Hi;
  };
  LONGLONG int64;
};

// Multi-valued arrays: a count and a pointer to the values.
struct SShortArray {
  ULONG cValues;
  short* lpi;
};
struct SLongArray {
  ULONG cValues;
  LONG* lpl;
};
struct SRealArray {
  ULONG cValues;
  float* lpflt;
};
struct SDoubleArray {
  ULONG cValues;
  double* lpdbl;
};
struct SCurrencyArray {
  ULONG cValues;
  CURRENCY_VALUE* lpcur;
};
struct SAppTimeArray {
  ULONG cValues;
  double* lpat;
};
struct SDateTimeArray {
  ULONG cValues;
  FILETIME* lpft;
};
struct SBinaryArray {
  ULONG cValues;
  SBinary* lpbin;
};
struct SLPSTRArray {
  ULONG cValues;
  LPSTR* lppszA;
};
struct SWStringArray {
  ULONG cValues;
  LPWSTR* lppszW;
};
struct SGuidArray {
  ULONG cValues;
  GUID* lpguid;
};
struct SLargeIntegerArray {
  ULONG cValues;
  LARGE_INTEGER* lpli;
};

union PropValueUnion {
  short i;
  LONG l;
  ULONG ul;
  float flt;
  double dbl;
  unsigned short b;
  CURRENCY_VALUE cur;
  double at;
  FILETIME ft;
  LPSTR lpszA;
  SBinary bin;
  LPWSTR lpszW;
  GUID* lpguid;
  LARGE_INTEGER li;
  SShortArray MVi;
  SLongArray MVl;
  SRealArray MVflt;
  SDoubleArray MVdbl;
  SCurrencyArray MVcur;
  SAppTimeArray MVat;
  SDateTimeArray MVft;
  SBinaryArray MVbin;
  SLPSTRArray MVszA;
  SWStringArray MVszW;
  SGuidArray MVguid;
  SLargeIntegerArray MVli;
  LONG err;
  LONG x;
};

struct SPropValue {
  ULONG ulPropTag;
  ULONG dwAlignPad;
  PropValueUnion Value;
};

struct SPropTagArray {
  ULONG cValues;
  ULONG aulPropTag[1];
};

// A tag array with room for N tags, laid out as SPropTagArray.
template <ULONG N>
struct SizedSPropTagArray {
  ULONG cValues;
  ULONG aulPropTag[N];
  SPropTagArray* get() { return reinterpret_cast<SPropTagArray*>(this); }
};

struct SPropProblem {
  ULONG ulIndex;
  ULONG ulPropTag;
  LONG scode;
};

struct SPropProblemArray {
  ULONG cProblem;
  SPropProblem aProblem[1];
};

struct SRestriction;

struct SAndRestriction {
  ULONG cRes;
  SRestriction* lpRes;
};
struct SOrRestriction {
  ULONG cRes;
  SRestriction* lpRes;
};
struct SNotRestriction {
  ULONG ulReserved;
  SRestriction* lpRes;
};
struct SContentRestriction {
  ULONG ulFuzzyLevel;
  ULONG ulPropTag;
  SPropValue* lpProp;
};
struct SPropertyRestriction {
  ULONG relop;
  ULONG ulPropTag;
  SPropValue* lpProp;
};
struct SComparePropsRestriction {
  ULONG relop;
  ULONG ulPropTag1;
  ULONG ulPropTag2;
};
struct SBitMaskRestriction {
  ULONG relBMR;
  ULONG ulPropTag;
  ULONG ulMask;
};
struct SSizeRestriction {
  ULONG relop;
  ULONG ulPropTag;
  ULONG cb;
};
struct SExistRestriction {
  ULONG ulReserved1;
  ULONG ulPropTag;
  ULONG ulReserved2;
};
struct SSubRestriction {
  ULONG ulSubObject;
  SRestriction* lpRes;
};
struct SCommentRestriction {
  ULONG cValues;
  SRestriction* lpRes;
  SPropValue* lpProp;
};

struct SRestriction {
  ULONG rt;
  union {
    SComparePropsRestriction resCompareProps;
    SAndRestriction resAnd;
    SOrRestriction resOr;
    SNotRestriction resNot;
    SContentRestriction resContent;
    SPropertyRestriction resProperty;
    SBitMaskRestriction resBitMask;
    SSizeRestriction resSize;
    SExistRestriction resExist;
    SSubRestriction resSub;
    SCommentRestriction resComment;
  } res;
};

struct SSortOrder {
  ULONG ulPropTag;
  ULONG ulOrder;
};

struct SSortOrderSet {
  ULONG cSorts;
  ULONG cCategories;
  ULONG cExpanded;
  SSortOrder aSort[1];
};

struct SRow {
  ULONG ulAdrEntryPad;
  ULONG cValues;
  SPropValue* lpProps;
};

struct SRowSet {
  ULONG cRows;
  SRow aRow[1];
};

struct MAPIERROR {
  ULONG ulVersion;
  LPSTR lpszError;
  LPSTR lpszComponent;
  ULONG ulLowLevelError;
  ULONG ulContext;
};

// Layout checks for the two platforms.
static_assert(sizeof(MAPIUID) == 16);
static_assert(sizeof(FILETIME) == 8);
static_assert(sizeof(CURRENCY_VALUE) == 8);
#if defined(_WIN64)
static_assert(sizeof(SBinary) == 16);
static_assert(sizeof(PropValueUnion) == 16);
static_assert(sizeof(SPropValue) == 24);
static_assert(offsetof(SPropValue, Value) == 8);
static_assert(sizeof(SRow) == 16);
static_assert(offsetof(SRow, lpProps) == 8);
static_assert(sizeof(SRowSet) == 24);
static_assert(offsetof(SRowSet, aRow) == 8);
static_assert(sizeof(SPropertyRestriction) == 16);
static_assert(sizeof(SRestriction) == 32);
static_assert(offsetof(SRestriction, res) == 8);
#else
static_assert(sizeof(SBinary) == 8);
static_assert(sizeof(PropValueUnion) == 8);
static_assert(sizeof(SPropValue) == 16);
static_assert(offsetof(SPropValue, Value) == 8);
static_assert(sizeof(SRow) == 12);
static_assert(offsetof(SRow, lpProps) == 8);
static_assert(sizeof(SRowSet) == 16);
static_assert(offsetof(SRowSet, aRow) == 4);
static_assert(sizeof(SPropertyRestriction) == 12);
static_assert(sizeof(SRestriction) == 16);
static_assert(offsetof(SRestriction, res) == 4);
#endif
static_assert(sizeof(SPropTagArray) == 8);
static_assert(offsetof(SPropTagArray, aulPropTag) == 4);
static_assert(offsetof(SPropValue, ulPropTag) == 0);
static_assert(offsetof(SBinary, lpb) == sizeof(void*));
