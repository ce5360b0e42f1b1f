#include "profile/backup_search.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "profile/profile_backup.h"
#include "profile/profile_name.h"

namespace {

// The separators after each of the first five numbers.
constexpr char kSeparators[] = "---::";

}  // namespace

std::optional<BackupStamp> ReadBackupStamp(const std::string& text) {
  BackupStamp stamp{};
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  for (size_t i = 0; i < stamp.size(); ++i) {
    const auto [next, error] = std::from_chars(at, end, stamp[i]);
    if (error != std::errc()) return std::nullopt;
    at = next;
    if (i + 1 < stamp.size()) {
      // The end is tested first, so that a text cut short, such as "2026-03", is refused without
      // reading past it.
      if (at == end || *at != kSeparators[i]) return std::nullopt;
      ++at;
    }
  }
  // Written again, the numbers must give the text itself: padding, no sign or blank of its own.
  if (at != end) return std::nullopt;
  const std::string again = FormatStampFields(stamp[0], stamp[1], stamp[2], stamp[3], stamp[4], stamp[5]);
  if (again != text) return std::nullopt;
  return stamp;
}

std::vector<std::string> BackupsOfProfile(const std::string& profileName,
                                          const std::vector<std::string>& names) {
  const std::string prefix = profileName + kBackupInfix;
  std::vector<std::pair<BackupStamp, std::string>> backups;
  for (const std::string& name : names) {
    if (name.size() <= prefix.size() || !StartsWithProfileName(name, prefix)) continue;
    if (const auto stamp = ReadBackupStamp(name.substr(prefix.size()))) backups.emplace_back(*stamp, name);
  }
  std::stable_sort(backups.begin(), backups.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> newestFirst;
  newestFirst.reserve(backups.size());
  for (auto& backup : backups) newestFirst.push_back(std::move(backup.second));
  return newestFirst;
}
