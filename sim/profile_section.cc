#include "sim/profile_section.h"

#include <algorithm>
#include <vector>

#include "sim/buffers.h"
#include "sim/fault_injection.h"
#include "sim/property_value.h"
#include "sim/store_session.h"

namespace {

std::string ValueTags(const SPropValue* values, ULONG count) {
  if (!values) return "null";
  std::string text;
  for (ULONG i = 0; i < count; ++i) {
    if (i) text += ",";
    text += Hex32(values[i].ulPropTag);
  }
  return text.empty() ? "none" : text;
}

const StoredProperty* FindProperty(const Section* section, ULONG tag) {
  if (!section) return nullptr;
  for (const auto& p : section->properties) {
    if (p.tag == tag) return &p;
  }
  return nullptr;
}

bool BuildStored(const StoredProperty& p, Allocator& allocator, SPropValue* out) {
  return BuildPropertyValue(p.tag, p.value ? &*p.value : nullptr, allocator, out);
}

}  // namespace

Section* ProfileSection::StoredSection() const {
  Profile* profile = FindProfile(TheStore(), profileName_);
  if (!profile) return nullptr;
  auto found = profile->sections.find(uid_);
  return found == profile->sections.end() ? nullptr : &found->second;
}

Section* ProfileSection::SectionToWrite() const {
  Profile* profile = FindProfile(TheStore(), profileName_);
  if (!profile) return nullptr;
  return &profile->sections[uid_];
}

HRESULT ProfileSection::GetProps(SPropTagArray* tags, ULONG flags, ULONG* count, SPropValue** values) {
  return Guarded([&] {
    const Fault* fault = NextFault("IProfSect::GetProps");
    HRESULT result = S_OK;
    SPropValue* array = nullptr;
    ULONG n = 0;
    if (!count || !values) {
      result = MAPI_E_INVALID_PARAMETER;
    } else if (fault && fault->noArray) {
      result = FaultResult(*fault);
    } else if (fault && !fault->errorValue && !fault->otherTag && !FaultPerforms(*fault)) {
      result = FaultResult(*fault);
    } else {
      const Section* section = StoredSection();
      std::vector<ULONG> asked;
      if (tags) {
        asked.assign(tags->aulPropTag, tags->aulPropTag + tags->cValues);
      } else if (section) {
        for (const auto& p : section->properties) asked.push_back(p.tag);
      }
      array = static_cast<SPropValue*>(AllocateRoot((asked.empty() ? 1 : asked.size()) * sizeof(SPropValue)));
      if (!array) return MAPI_E_NOT_ENOUGH_MEMORY;
      LinkedAllocator allocator(array);
      n = static_cast<ULONG>(asked.size());
      for (ULONG i = 0; i < n; ++i) {
        SPropValue& v = array[i];
        const StoredProperty* stored = FindProperty(section, asked[i]);
        bool built = true;
        if (fault && fault->errorValue) {
          v.ulPropTag = CHANGE_PROP_TYPE(asked[i], PT_ERROR);
          v.Value.err = *fault->errorValue;
        } else if (stored) {
          built = BuildStored(*stored, allocator, &v);
        } else {
          v.ulPropTag = CHANGE_PROP_TYPE(asked[i], PT_ERROR);
          v.Value.err = MAPI_E_NOT_FOUND;
          result = MAPI_W_ERRORS_RETURNED;
        }
        if (!built) {
          FreeRoot(array);
          return MAPI_E_NOT_ENOUGH_MEMORY;
        }
      }
      if (fault && fault->otherTag && n > 0) {
        const StoredProperty* other = FindProperty(section, *fault->otherTag);
        bool built = other ? BuildStored(*other, allocator, &array[0])
                           : BuildEmptyValue(*fault->otherTag, allocator, &array[0]);
        if (!built) {
          FreeRoot(array);
          return MAPI_E_NOT_ENOUGH_MEMORY;
        }
      }
      if (fault) result = FaultResult(*fault);
      *count = n;
      *values = array;
    }
    if (count && !array) *count = 0;
    if (values && !array) *values = nullptr;
    Journal("GetProps", " tags=" + TagList(tags) + " flags=" + Hex32(flags) + Arrow(result) +
                            " count=" + std::to_string(array ? n : 0) + " values=" + ValueTags(array, n) +
                            " out=" + BufferName(array) + FaultMark(fault));
    return result;
  });
}

bool ProfileSection::WriteRefused(bool invalid, const Fault* fault, HRESULT* result) const {
  if (invalid) {
    *result = MAPI_E_INVALID_PARAMETER;
  } else if (fault && !FaultPerforms(*fault)) {
    *result = FaultResult(*fault);
  } else if (!writable_) {
    *result = MAPI_E_NO_ACCESS;
  } else {
    return false;
  }
  return true;
}

HRESULT ProfileSection::StoreCopies(const SPropValue* values, ULONG count, size_t* stored) const {
  // Copies of the values first, so that a value that cannot be kept changes nothing.
  std::vector<StoredProperty> copies;
  for (ULONG i = 0; i < count; ++i) {
    const ULONG type = PROP_TYPE(values[i].ulPropTag);
    // As on the platform, an error value is not a property and an object cannot be set.
    if (type == PT_ERROR || type == PT_OBJECT) continue;
    StoredProperty copy;
    copy.tag = values[i].ulPropTag;
    if (!EncodePropertyValue(values[i], &copy.value)) return MAPI_E_INVALID_PARAMETER;
    copies.push_back(std::move(copy));
  }
  Section* section = copies.empty() ? nullptr : SectionToWrite();
  if (!section) return S_OK;
  // A stored property of the same tag is replaced in its place; a new one goes last.
  for (StoredProperty& copy : copies) {
    auto same = std::find_if(section->properties.begin(), section->properties.end(),
                             [&](const StoredProperty& p) { return p.tag == copy.tag; });
    if (same != section->properties.end()) {
      *same = std::move(copy);
    } else {
      section->properties.push_back(std::move(copy));
    }
    ++*stored;
  }
  MarkStoreChanged();
  return S_OK;
}

HRESULT ProfileSection::SetProps(ULONG count, SPropValue* values, SPropProblemArray** problems) {
  return Guarded([&] {
    const Fault* fault = NextFault("IProfSect::SetProps");
    HRESULT result = S_OK;
    size_t stored = 0;
    if (problems) *problems = nullptr;
    if (!WriteRefused(!values && count, fault, &result)) {
      result = StoreCopies(values, count, &stored);
      if (fault && result == S_OK) result = FaultResult(*fault);
    }
    Journal("SetProps", " values=" + ValueTags(values, count) + " problems=" + (problems ? "given" : "null") +
                            Arrow(result) + " stored=" + std::to_string(stored) + FaultMark(fault));
    return result;
  });
}

HRESULT ProfileSection::DeleteProps(SPropTagArray* tags, SPropProblemArray** problems) {
  return Guarded([&] {
    const Fault* fault = NextFault("IProfSect::DeleteProps");
    HRESULT result = S_OK;
    size_t removed = 0;
    if (problems) *problems = nullptr;
    if (!WriteRefused(!tags, fault, &result)) {
      if (Section* section = StoredSection()) {
        auto& properties = section->properties;
        auto asked = [&](const StoredProperty& p) {
          return std::find(tags->aulPropTag, tags->aulPropTag + tags->cValues, p.tag) !=
                 tags->aulPropTag + tags->cValues;
        };
        size_t before = properties.size();
        properties.erase(std::remove_if(properties.begin(), properties.end(), asked), properties.end());
        removed = before - properties.size();
        if (removed) MarkStoreChanged();
      }
      if (fault) result = FaultResult(*fault);
    }
    Journal("DeleteProps", " tags=" + TagList(tags) + " problems=" + (problems ? "given" : "null") +
                               Arrow(result) + " removed=" + std::to_string(removed) + FaultMark(fault));
    return result;
  });
}

HRESULT ProfileSection::SaveChanges(ULONG flags) {
  Journal("SaveChanges", " flags=" + Hex32(flags) + Arrow(S_OK));
  return S_OK;
}
