// An open file descriptor closed when it goes out of scope, so that every way out of a read
// closes the file.
#pragma once

#include <unistd.h>

class ZR_FileDescriptor {
 public:
  explicit ZR_FileDescriptor(int fd) : m_nFd(fd) {}
  ~ZR_FileDescriptor() {
    if (m_nFd >= 0) ::close(m_nFd);
  }
  ZR_FileDescriptor(const ZR_FileDescriptor&) = delete;
  ZR_FileDescriptor& operator=(const ZR_FileDescriptor&) = delete;
  int Get() const { return m_nFd; }

 private:
  int m_nFd;
};
