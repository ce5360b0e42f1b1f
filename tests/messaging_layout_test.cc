// Checks the messaging declarations against the published interfaces: each method sits in the
// vtable slot the platform's objects use, and the records have the platform's layout.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "messaging/constants.h"
#include "messaging/interfaces.h"
#include "messaging/records.h"

namespace {

// With this compiler's ABI a pointer to a virtual member function holds one plus the byte
// offset of its vtable slot.
template <class Member>
size_t SlotOf(Member member) {
  struct Representation {
    uintptr_t pointer;
    ptrdiff_t adjustment;
  } representation;
  static_assert(sizeof(Member) == sizeof(Representation));
  std::memcpy(&representation, &member, sizeof representation);
  EXPECT_EQ(representation.pointer % sizeof(void*), 1u) << "not a virtual member";
  return (representation.pointer - 1) / sizeof(void*);
}

struct SlotCase {
  const char* method;
  size_t actual;
  size_t published;
};

void ExpectSlots(const std::vector<SlotCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.published) << c.method;
}

TEST(MessagingInterfaces, IUnknownSlots) {
  ExpectSlots({
      {"QueryInterface",
       SlotOf(static_cast<HRESULT (STDMETHODCALLTYPE IUnknown::*)(REFIID, void**)>(
           &IUnknown::QueryInterface)),
       0},
      {"AddRef", SlotOf(&IUnknown::AddRef), 1},
      {"Release", SlotOf(&IUnknown::Release), 2},
  });
}

TEST(MessagingInterfaces, IMAPIPropAndIProfSectSlots) {
  ExpectSlots({
      {"GetLastError", SlotOf(&IMAPIProp::GetLastError), 3},
      {"SaveChanges", SlotOf(&IMAPIProp::SaveChanges), 4},
      {"GetProps", SlotOf(&IMAPIProp::GetProps), 5},
      {"GetPropList", SlotOf(&IMAPIProp::GetPropList), 6},
      {"OpenProperty", SlotOf(&IMAPIProp::OpenProperty), 7},
      {"SetProps", SlotOf(&IMAPIProp::SetProps), 8},
      {"DeleteProps", SlotOf(&IMAPIProp::DeleteProps), 9},
      {"CopyTo", SlotOf(&IMAPIProp::CopyTo), 10},
      {"CopyProps", SlotOf(&IMAPIProp::CopyProps), 11},
      {"GetNamesFromIDs", SlotOf(&IMAPIProp::GetNamesFromIDs), 12},
      {"GetIDsFromNames", SlotOf(&IMAPIProp::GetIDsFromNames), 13},
      {"IProfSect::GetProps", SlotOf(&IProfSect::GetProps), 5},
      {"IProfSect::DeleteProps", SlotOf(&IProfSect::DeleteProps), 9},
  });
}

TEST(MessagingInterfaces, IMAPITableSlots) {
  ExpectSlots({
      {"GetLastError", SlotOf(&IMAPITable::GetLastError), 3},
      {"Advise", SlotOf(&IMAPITable::Advise), 4},
      {"Unadvise", SlotOf(&IMAPITable::Unadvise), 5},
      {"GetStatus", SlotOf(&IMAPITable::GetStatus), 6},
      {"SetColumns", SlotOf(&IMAPITable::SetColumns), 7},
      {"QueryColumns", SlotOf(&IMAPITable::QueryColumns), 8},
      {"GetRowCount", SlotOf(&IMAPITable::GetRowCount), 9},
      {"SeekRow", SlotOf(&IMAPITable::SeekRow), 10},
      {"SeekRowApprox", SlotOf(&IMAPITable::SeekRowApprox), 11},
      {"QueryPosition", SlotOf(&IMAPITable::QueryPosition), 12},
      {"FindRow", SlotOf(&IMAPITable::FindRow), 13},
      {"Restrict", SlotOf(&IMAPITable::Restrict), 14},
      {"CreateBookmark", SlotOf(&IMAPITable::CreateBookmark), 15},
      {"FreeBookmark", SlotOf(&IMAPITable::FreeBookmark), 16},
      {"SortTable", SlotOf(&IMAPITable::SortTable), 17},
      {"QuerySortOrder", SlotOf(&IMAPITable::QuerySortOrder), 18},
      {"QueryRows", SlotOf(&IMAPITable::QueryRows), 19},
      {"Abort", SlotOf(&IMAPITable::Abort), 20},
      {"ExpandRow", SlotOf(&IMAPITable::ExpandRow), 21},
      {"CollapseRow", SlotOf(&IMAPITable::CollapseRow), 22},
      {"WaitForCompletion", SlotOf(&IMAPITable::WaitForCompletion), 23},
      {"GetCollapseState", SlotOf(&IMAPITable::GetCollapseState), 24},
      {"SetCollapseState", SlotOf(&IMAPITable::SetCollapseState), 25},
  });
}

TEST(MessagingInterfaces, IProfAdminSlots) {
  ExpectSlots({
      {"GetLastError", SlotOf(&IProfAdmin::GetLastError), 3},
      {"GetProfileTable", SlotOf(&IProfAdmin::GetProfileTable), 4},
      {"CreateProfile", SlotOf(&IProfAdmin::CreateProfile), 5},
      {"DeleteProfile", SlotOf(&IProfAdmin::DeleteProfile), 6},
      {"ChangeProfilePassword", SlotOf(&IProfAdmin::ChangeProfilePassword), 7},
      {"CopyProfile", SlotOf(&IProfAdmin::CopyProfile), 8},
      {"RenameProfile", SlotOf(&IProfAdmin::RenameProfile), 9},
      {"SetDefaultProfile", SlotOf(&IProfAdmin::SetDefaultProfile), 10},
      {"AdminServices", SlotOf(&IProfAdmin::AdminServices), 11},
  });
}

TEST(MessagingInterfaces, IMsgServiceAdminSlots) {
  ExpectSlots({
      {"GetLastError", SlotOf(&IMsgServiceAdmin::GetLastError), 3},
      {"GetMsgServiceTable", SlotOf(&IMsgServiceAdmin::GetMsgServiceTable), 4},
      {"CreateMsgService", SlotOf(&IMsgServiceAdmin::CreateMsgService), 5},
      {"DeleteMsgService", SlotOf(&IMsgServiceAdmin::DeleteMsgService), 6},
      {"CopyMsgService", SlotOf(&IMsgServiceAdmin::CopyMsgService), 7},
      {"RenameMsgService", SlotOf(&IMsgServiceAdmin::RenameMsgService), 8},
      {"ConfigureMsgService", SlotOf(&IMsgServiceAdmin::ConfigureMsgService), 9},
      {"OpenProfileSection", SlotOf(&IMsgServiceAdmin::OpenProfileSection), 10},
      {"MsgServiceTransact", SlotOf(&IMsgServiceAdmin::MsgServiceTransact), 11},
      {"GetProviderTable", SlotOf(&IMsgServiceAdmin::GetProviderTable), 12},
  });
}

TEST(MessagingInterfaces, SectionOpenerSlot) {
  EXPECT_EQ(SlotOf(&ISectionOpener::OpenSection), 3u);
}

TEST(MessagingRecords, ValueUnionLayout) {
  SPropValue value{};
  const auto* base = reinterpret_cast<const char*>(&value);
  EXPECT_EQ(reinterpret_cast<const char*>(&value.Value.l) - base, 8);
  EXPECT_EQ(reinterpret_cast<const char*>(&value.Value.bin.cb) - base, 8);
  EXPECT_EQ(reinterpret_cast<const char*>(&value.Value.bin.lpb) - base, 8 + ptrdiff_t(sizeof(void*)));
  // A 64-bit integer is stored low half first.
  value.Value.cur.int64 = 0x1122334455667788LL;
  EXPECT_EQ(value.Value.cur.Lo, 0x55667788u);
  EXPECT_EQ(value.Value.cur.Hi, 0x11223344);
  EXPECT_EQ(sizeof(SPropValue), sizeof(void*) == 4 ? 16u : 24u);
}

TEST(MessagingConstants, TagHelpers) {
  EXPECT_EQ(PROP_TYPE(PR_EMSMDB_SECTION_UID), PT_BINARY);
  EXPECT_EQ(PROP_ID(PR_DEFAULT_PROFILE), 0x3D04u);
  EXPECT_EQ(CHANGE_PROP_TYPE(PR_SERVICE_NAME_A, PT_ERROR), 0x3D09000Au);
  EXPECT_EQ(PROP_TAG(PT_STRING8, 0x3001), PR_DISPLAY_NAME_A);
}

}  // namespace
