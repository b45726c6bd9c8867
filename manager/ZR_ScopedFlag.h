#pragma once
// A state flag (busy, drawing, loading) set for a scope: set on construction, cleared by
// Clear() or when the scope is left, whichever comes first, so that a path that throws
// (std::bad_alloc on purpose where memory runs out) cannot leave the engine refusing work.

class ZR_ScopedFlag {
 public:
  explicit ZR_ScopedFlag(bool& flag) : m_pFlag(&flag) { flag = true; }
  ~ZR_ScopedFlag() { Clear(); }
  ZR_ScopedFlag(const ZR_ScopedFlag&) = delete;
  ZR_ScopedFlag& operator=(const ZR_ScopedFlag&) = delete;

  // Cleared here, where what follows needs it clear (a redraw refused while it is set).
  void Clear() {
    if (m_pFlag) *m_pFlag = false;
    m_pFlag = nullptr;
  }

 private:
  bool* m_pFlag;
};
