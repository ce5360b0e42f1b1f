#include "tests/fakes/section_run.h"

#include "messaging/constants.h"
#include "tests/fakes/fake_messaging.h"
#include "tests/fakes/recording_report.h"

const std::vector<std::string> kFakeWalkStart = {
    "MAPIAdminProfiles flags=0x00000000",
    "ProfAdmin.AdminServices profile=\"Work\" password=null ui=0 flags=0x00000000",
    "ServiceAdmin.GetMsgServiceTable flags=0x00000000",
    "HrQueryAllRows table=set columns=0x3D09001E,0x3001001E,0x3D150102 restriction=null sort=null limit=0",
};
const std::vector<std::string> kFakeWalkEnd = {"FreeProws rows", "Release Table", "Release ServiceAdmin",
                                               "Release ProfAdmin"};

SectionRun RunOnFakeAccount(const std::function<void(RunReport&)>& operation) {
  MAPIUID uid = FakeUid(0x01);
  Fake().rows = {{StringValue(PR_SERVICE_NAME_A, "MSEMS"), StringValue(PR_DISPLAY_NAME_A, "Ann"),
                  BinaryValue(PR_EMSMDB_SECTION_UID, sizeof(MAPIUID), uid.ab)}};
  RecordingReport recording;
  operation(recording);
  return {.events = recording.events, .calls = Fake().calls};
}
