/*
 * Reads, replaces and deletes the properties of one profile section directly in the shared store.
 * GetProps, SetProps and DeleteProps each give SimulatedCall a condition on their pointers, a body
 * that does the work and a closing lambda that journals the outcome; locals declared before the
 * call carry results from one to the other. The store keeps values as JSON, so SetProps encodes
 * the caller's values before it touches a section, and GetProps builds new ones for the array it
 * returns. A change takes effect at once and is marked with MarkStoreChanged, which leaves
 * SaveChanges nothing to do but journal.
 */
#include "sim/profile_section.h"

#include <algorithm>
#include <new>
#include <vector>

#include "sim/buffers.h"
#include "sim/method_call.h"
#include "sim/property_value.h"
#include "sim/store_session.h"

namespace {

// The journal can tell "null", no array at all, from "none", an array without values.
std::string ValueTags(const SPropValue* values, ULONG count) {
  if (!values) return "null";
  std::string text;
  for (ULONG i = 0; i < count; ++i) {
    if (i) text += ",";
    text += Hex32(values[i].ulPropTag);
  }
  return text.empty() ? "none" : text;
}

// Compares the whole tag, type included: a property stored as PT_UNICODE is not found when asked
// for as PT_STRING8. A null section counts as one without properties.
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

// Looks the section up on each call instead of keeping a pointer, since StartProvider replaces the
// whole store and an object may outlive that. GetProps and DeleteProps treat null as an empty
// section.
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
  // The body fills these and the closing lambda reads them. array is set last, so it is still null
  // when the body throws, and n counts only together with a non-null array.
  SPropValue* array = nullptr;
  ULONG n = 0;
  return SimulatedCall(
      "IProfSect::GetProps", ValidWhen(count && values),
      [&](const Fault* fault) {
        const Section* section = StoredSection();
        std::vector<ULONG> asked;
        if (tags) {
          asked.assign(tags->aulPropTag, tags->aulPropTag + tags->cValues);
        } else if (section) {
          for (const auto& p : section->properties) asked.push_back(p.tag);
        }
        // With nothing to return, room for one value is still allocated, so the caller gets a real
        // array and a count of 0.
        SPropValue* made =
            static_cast<SPropValue*>(AllocateRoot((asked.empty() ? 1 : asked.size()) * sizeof(SPropValue)));
        if (!made) throw std::bad_alloc();
        // Until every value is built, a failure frees the array and answers as out of memory.
        auto fail = [&] {
          FreeRoot(made);
          throw std::bad_alloc();
        };
        LinkedAllocator allocator(made);
        HRESULT result = S_OK;
        n = static_cast<ULONG>(asked.size());
        for (ULONG i = 0; i < n; ++i) {
          SPropValue& v = made[i];
          const StoredProperty* stored = FindProperty(section, asked[i]);
          // A fault's error value outranks stored data and leaves result at S_OK; only a missing
          // property turns it into MAPI_W_ERRORS_RETURNED. The property id stays in the tag, and
          // just the type becomes PT_ERROR.
          if (fault && fault->errorValue) {
            v.ulPropTag = CHANGE_PROP_TYPE(asked[i], PT_ERROR);
            v.Value.err = *fault->errorValue;
          } else if (stored) {
            if (!BuildStored(*stored, allocator, &v)) fail();
          } else {
            v.ulPropTag = CHANGE_PROP_TYPE(asked[i], PT_ERROR);
            v.Value.err = MAPI_E_NOT_FOUND;
            result = MAPI_W_ERRORS_RETURNED;
          }
        }
        // Replaces the first value after the loop, whatever tag was asked for there.
        if (fault && fault->otherTag && n > 0) {
          const StoredProperty* other = FindProperty(section, *fault->otherTag);
          if (!(other ? BuildStored(*other, allocator, &made[0])
                      : BuildEmptyValue(*fault->otherTag, allocator, &made[0]))) {
            fail();
          }
        }
        array = made;
        return result;
      },
      [&](const CallEnd& end) {
        HandOut(values, array);
        if (count) *count = array ? n : 0;
        Journal("GetProps", " tags=" + TagList(tags) + " flags=" + Hex32(flags) +
                                end.Text(" count=" + std::to_string(array ? n : 0) +
                                         " values=" + ValueTags(array, n) + " out=" + BufferName(array)));
      });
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
  // SectionToWrite creates a missing section, so it is not called when every value was skipped.
  // Without the profile the call also succeeds, and *stored stays 0.
  Section* section = copies.empty() ? nullptr : SectionToWrite();
  if (!section) return S_OK;
  // A stored property of the same tag is replaced in its place; a new one goes last.
  for (StoredProperty& copy : copies) {
    // The search runs again for each copy, so a tag given twice finds its first copy already
    // stored: two values of one new tag leave one property with the later value, and *stored at 2.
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
  size_t stored = 0;
  if (problems) *problems = nullptr;
  return SimulatedCall(
      "IProfSect::SetProps", ValidWhen(values || !count),
      [&] { return writable_ ? StoreCopies(values, count, &stored) : MAPI_E_NO_ACCESS; },
      [&](const CallEnd& end) {
        Journal("SetProps", " values=" + ValueTags(values, count) +
                                " problems=" + (problems ? "given" : "null") +
                                end.Text(" stored=" + std::to_string(stored)));
      });
}

HRESULT ProfileSection::DeleteProps(SPropTagArray* tags, SPropProblemArray** problems) {
  size_t removed = 0;
  if (problems) *problems = nullptr;
  return SimulatedCall(
      "IProfSect::DeleteProps", ValidWhen(tags),
      [&] {
        if (!writable_) return MAPI_E_NO_ACCESS;
        // StoredSection, unlike SectionToWrite, creates nothing: deleting from a missing section
        // gives S_OK with removed at 0.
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
        return S_OK;
      },
      [&](const CallEnd& end) {
        Journal("DeleteProps", " tags=" + TagList(tags) + " problems=" + (problems ? "given" : "null") +
                                   end.Text(" removed=" + std::to_string(removed)));
      });
}

HRESULT ProfileSection::SaveChanges(ULONG flags) {
  Journal("SaveChanges", " flags=" + Hex32(flags) + Arrow(S_OK));
  return S_OK;
}
