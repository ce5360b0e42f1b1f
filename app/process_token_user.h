// The user that this process's token names: its security identifier, read from the token.
#pragma once

#include <windows.h>

#include <vector>

// The token's TOKEN_USER record, which holds the SID; empty where the token cannot be read.
class ProcessTokenUser {
 public:
  ProcessTokenUser();
  // The user's SID; null where the token could not be read.
  PSID Sid() const;

 private:
  std::vector<unsigned char> record_;
};
