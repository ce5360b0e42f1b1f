// Property types, tags, flags and result codes of the messaging interface that the tool and
// the simulated provider use. Values are the published ones.
#pragma once

#include <windows.h>

// Property types: the low 16 bits of a property tag.
constexpr ULONG PT_UNSPECIFIED = 0x0000;
constexpr ULONG PT_NULL = 0x0001;
constexpr ULONG PT_I2 = 0x0002;
constexpr ULONG PT_LONG = 0x0003;
constexpr ULONG PT_R4 = 0x0004;
constexpr ULONG PT_DOUBLE = 0x0005;
constexpr ULONG PT_CURRENCY = 0x0006;
constexpr ULONG PT_APPTIME = 0x0007;
constexpr ULONG PT_ERROR = 0x000A;
constexpr ULONG PT_BOOLEAN = 0x000B;
constexpr ULONG PT_OBJECT = 0x000D;
constexpr ULONG PT_I8 = 0x0014;
constexpr ULONG PT_STRING8 = 0x001E;
constexpr ULONG PT_UNICODE = 0x001F;
constexpr ULONG PT_SYSTIME = 0x0040;
constexpr ULONG PT_CLSID = 0x0048;
constexpr ULONG PT_BINARY = 0x0102;
constexpr ULONG MV_FLAG = 0x1000;

constexpr ULONG PROP_TYPE(ULONG tag) { return tag & 0xFFFFu; }
constexpr ULONG PROP_ID(ULONG tag) { return tag >> 16; }
constexpr ULONG PROP_TAG(ULONG type, ULONG id) { return (id << 16) | type; }
constexpr ULONG CHANGE_PROP_TYPE(ULONG tag, ULONG type) { return (tag & 0xFFFF0000u) | type; }

// Property tags.
constexpr ULONG PR_DISPLAY_NAME_A = 0x3001001E;
constexpr ULONG PR_DEFAULT_PROFILE = 0x3D04000B;
constexpr ULONG PR_SERVICE_NAME_A = 0x3D09001E;
constexpr ULONG PR_EMSMDB_SECTION_UID = 0x3D150102;

// Restriction kinds and relations.
constexpr ULONG RES_AND = 0;
constexpr ULONG RES_OR = 1;
constexpr ULONG RES_NOT = 2;
constexpr ULONG RES_CONTENT = 3;
constexpr ULONG RES_PROPERTY = 4;
constexpr ULONG RES_EXIST = 8;
constexpr ULONG RELOP_LT = 0;
constexpr ULONG RELOP_LE = 1;
constexpr ULONG RELOP_GT = 2;
constexpr ULONG RELOP_GE = 3;
constexpr ULONG RELOP_EQ = 4;
constexpr ULONG RELOP_NE = 5;

// Access flags.
constexpr ULONG MAPI_MODIFY = 0x00000001;
constexpr ULONG MAPI_FORCE_ACCESS = 0x00080000;
constexpr ULONG MAPI_UNICODE = 0x80000000;

// Result codes of the messaging subsystem (S_OK and E_FAIL come from the platform).
constexpr HRESULT MAPI_W_ERRORS_RETURNED = 0x00040380;
#define KORVANE_MESSAGING_CODE(name, value) constexpr HRESULT name = static_cast<HRESULT>(value);
#define KORVANE_PLATFORM_CODE(name, value)
#include "common/result_codes.def"
#undef KORVANE_MESSAGING_CODE
#undef KORVANE_PLATFORM_CODE
