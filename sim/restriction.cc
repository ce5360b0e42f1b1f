/*
 * Tests a table row against a tree of conditions and, separately, writes such a tree as text.
 * RowMatches starts Evaluate at depth 0; it recurses through AND, OR and NOT, and for a property
 * condition finds the cell by tag, orders it against the given value with Compare and lets Holds
 * apply the operator. Describe walks the same kinds of node but cannot refuse one: it prints a
 * placeholder or a number where Evaluate returns an error.
 */
#include "sim/restriction.h"

#include <cstring>

#include "messaging/constants.h"
#include "sim/journal.h"

namespace {

// Depth starts at 0 and only a greater depth is refused, so 65 nested levels pass. The limit
// bounds the recursion of both Evaluate and Describe.
constexpr int kDeepest = 64;

const Cell* FindCell(const TableRow& row, ULONG tag) {
  for (const auto& cell : row) {
    if (cell.tag == tag) return &cell;
  }
  return nullptr;
}

// -1, 0 or 1 for the cell against the value; false when their types cannot be compared.
bool Compare(const Cell& cell, const SPropValue& value, int* order) {
  ULONG type = PROP_TYPE(cell.tag);
  // The types must be equal. Even then only PT_BOOLEAN, PT_STRING8 and PT_BINARY can be compared;
  // two PT_LONG values end in the last else and give false.
  if (PROP_TYPE(value.ulPropTag) != type) return false;
  if (type == PT_BOOLEAN) {
    int a = cell.flag ? 1 : 0, b = value.Value.b ? 1 : 0;
    *order = (a > b) - (a < b);
    return true;
  }
  std::string other;
  if (type == PT_STRING8) {
    if (!value.Value.lpszA) return false;
    other = value.Value.lpszA;
  } else if (type == PT_BINARY) {
    if (value.Value.bin.cb && !value.Value.bin.lpb) return false;
    other.assign(reinterpret_cast<const char*>(value.Value.bin.lpb), value.Value.bin.cb);
  } else {
    return false;
  }
  // The order is by bytes, then by length: "ab" comes before "abc", and "B" before "a".
  int c = cell.bytes.compare(other);
  *order = (c > 0) - (c < 0);
  return true;
}

bool Holds(ULONG relop, int order) {
  switch (relop) {
    case RELOP_LT:
      return order < 0;
    case RELOP_LE:
      return order <= 0;
    case RELOP_GT:
      return order > 0;
    case RELOP_GE:
      return order >= 0;
    case RELOP_EQ:
      return order == 0;
    case RELOP_NE:
      return order != 0;
    default:
      return false;
  }
}

HRESULT Evaluate(const SRestriction* r, const TableRow& row, bool* matches, int depth) {
  if (!r || depth > kDeepest) return MAPI_E_INVALID_PARAMETER;
  switch (r->rt) {
    case RES_AND:
    case RES_OR: {
      // The starting answer is that of an empty list: true for AND, false for OR. The first part
      // that differs from it decides, and later parts are not evaluated, so an invalid one among
      // them cannot fail the call. resOr has the same layout as resAnd, which serves for both.
      bool isAnd = r->rt == RES_AND;
      *matches = isAnd;
      for (ULONG i = 0; i < r->res.resAnd.cRes; ++i) {
        bool part = false;
        HRESULT hr = Evaluate(&r->res.resAnd.lpRes[i], row, &part, depth + 1);
        if (FAILED(hr)) return hr;
        if (part != isAnd) {
          *matches = part;
          return S_OK;
        }
      }
      return S_OK;
    }
    case RES_NOT: {
      bool inner = false;
      HRESULT hr = Evaluate(r->res.resNot.lpRes, row, &inner, depth + 1);
      *matches = !inner;
      return hr;
    }
    case RES_EXIST:
      *matches = FindCell(row, r->res.resExist.ulPropTag) != nullptr;
      return S_OK;
    case RES_PROPERTY: {
      const SPropertyRestriction& p = r->res.resProperty;
      if (!p.lpProp || p.relop > RELOP_NE) return MAPI_E_INVALID_PARAMETER;
      const Cell* cell = FindCell(row, p.ulPropTag);
      // A missing cell or one of another type makes the condition false for every operator,
      // RELOP_NE included, and a NOT around it then gives true. p.ulPropTag picks the cell; the
      // tag inside lpProp supplies only the type.
      int order = 0;
      *matches = cell && Compare(*cell, *p.lpProp, &order) && Holds(p.relop, order);
      return S_OK;
    }
    default:
      return MAPI_E_TOO_COMPLEX;
  }
}

std::string DescribeValue(const SPropValue* value) {
  if (!value) return "null";
  std::string text = Hex32(value->ulPropTag) + "=";
  switch (PROP_TYPE(value->ulPropTag)) {
    case PT_BOOLEAN:
      return text + std::to_string(value->Value.b);
    case PT_LONG:
      return text + std::to_string(value->Value.l);
    case PT_STRING8:
      return text + QuotedName(value->Value.lpszA);
    case PT_BINARY:
      return text + (value->Value.bin.lpb ? HexBytes(value->Value.bin.lpb, value->Value.bin.cb) : "null");
    default:
      return text + "?";
  }
}

std::string Describe(const SRestriction* r, int depth) {
  static const char* const relops[] = {"lt", "le", "gt", "ge", "eq", "ne"};
  if (!r) return "null";
  if (depth > kDeepest) return "...";
  switch (r->rt) {
    case RES_AND:
    case RES_OR: {
      std::string text = r->rt == RES_AND ? "and(" : "or(";
      for (ULONG i = 0; i < r->res.resAnd.cRes; ++i) {
        if (i) text += ",";
        text += Describe(&r->res.resAnd.lpRes[i], depth + 1);
      }
      return text + ")";
    }
    case RES_NOT:
      return "not(" + Describe(r->res.resNot.lpRes, depth + 1) + ")";
    case RES_EXIST:
      return "exist(" + Hex32(r->res.resExist.ulPropTag) + ")";
    case RES_PROPERTY: {
      const SPropertyRestriction& p = r->res.resProperty;
      // The bound protects the index into relops: operator 5 prints as "ne", 6 as "6".
      std::string relop = p.relop <= RELOP_NE ? relops[p.relop] : std::to_string(p.relop);
      return "property(" + relop + "," + Hex32(p.ulPropTag) + "," + DescribeValue(p.lpProp) + ")";
    }
    default:
      return "type" + std::to_string(r->rt);
  }
}

}  // namespace

HRESULT RowMatches(const SRestriction* restriction, const TableRow& row, bool* matches) {
  return Evaluate(restriction, row, matches, 0);
}

std::string DescribeRestriction(const SRestriction* restriction) { return Describe(restriction, 0); }
