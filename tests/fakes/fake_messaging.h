// In-process stand-ins for the messaging subsystem, for unit tests of the profile operations.
//
// The test program defines MAPIAdminProfiles, HrQueryAllRows, FreeProws and MAPIFreeBuffer
// itself (fake_messaging.cc, under the prototypes of messaging/functions.h) and hands out fake
// objects: a profile administration object, a service administration object that holds the
// internal section opener at byte kSectionOpenerOffset, a message-service table and profile
// sections. Every call and every Release is written to FakeMessaging::calls, in order, with the
// flags and tags it was given, so a test compares the whole conversation at once.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "messaging/interfaces.h"
#include "messaging/records.h"

// Every "Gives" switch below applies whatever result the call returns: a failing call that
// still hands out an object shows whether the caller gives it back.

// What one account's profile section does, keyed by the first byte of its section UID.
struct FakeAccount {
  HRESULT forcedOpenResult = S_OK;  // OpenProfileSection
  bool forcedOpenGivesSection = true;
  HRESULT openerResult = S_OK;  // the internal opener
  bool openerGivesSection = true;
  HRESULT getPropsResult = S_OK;
  bool getPropsGivesArray = true;
  std::vector<SPropValue> values;  // the array GetProps answers with
  int reportedCount = -1;          // the count GetProps answers with; -1: values.size()
  HRESULT deleteResult = S_OK;
};

// One row of the message-service table: its values, in the order the row holds them.
using FakeRow = std::vector<SPropValue>;

struct FakeMessaging {
  // The conversation so far.
  std::vector<std::string> calls;
  // Objects not yet released and buffers not yet freed.
  int objectsAlive = 0;
  int buffersAllocated = 0;

  HRESULT adminProfilesResult = S_OK;
  bool adminProfilesGivesObject = true;
  HRESULT copyProfileResult = S_OK;
  std::string copiedTo;  // the new name of the last CopyProfile
  HRESULT adminServicesResult = S_OK;
  bool adminServicesGivesObject = true;
  HRESULT serviceTableResult = S_OK;
  bool serviceTableGivesObject = true;
  HRESULT queryResult = S_OK;
  bool queryGivesRows = true;
  std::vector<FakeRow> rows;            // of the message-service table, or of the profile table
  bool serviceAdminHoldsOpener = true;  // false: a null pointer at kSectionOpenerOffset
  std::map<BYTE, FakeAccount> accounts;
};

// The one world of the test program; Reset() before each test.
FakeMessaging& Fake();
void ResetFake();

// A section UID whose first byte is id and whose other bytes are fixed.
MAPIUID FakeUid(BYTE id);

// Value helpers for rows and GetProps answers. The strings and bytes must outlive the call.
SPropValue StringValue(ULONG tag, const char* text);
SPropValue BinaryValue(ULONG tag, ULONG count, BYTE* bytes);
SPropValue ErrorValue(ULONG tag, HRESULT error);  // tag's identifier with type PT_ERROR
SPropValue LongValue(ULONG tag, LONG value);

// A fake service administration object of its own (one reference), as AdminServices gives.
IMsgServiceAdmin* NewFakeServiceAdmin();

// True when the fake service administration object holds its opener at kSectionOpenerOffset.
bool FakeServiceAdminLayoutMatches();
