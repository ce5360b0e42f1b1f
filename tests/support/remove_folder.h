// Removing a test's temporary folder.
#pragma once

#include <string>

// Deletes a folder and everything in it, subfolders included; what cannot be deleted stays.
void RemoveFolder(const std::string& folder);
