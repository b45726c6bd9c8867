#pragma once
// A state flag (busy, drawing, loading) set for a scope: set on construction, cleared by
// Clear() or when the scope is left, whichever comes first, so that a path that throws
// (std::bad_alloc on purpose where memory runs out) cannot leave the engine refusing work.

class ZR_ScopedFlag {
 public:
  explicit ZR_ScopedFlag(bool& flag) : m_rFlag(flag) { Set(); }
  ~ZR_ScopedFlag() { Clear(); }
  ZR_ScopedFlag(const ZR_ScopedFlag&) = delete;
  ZR_ScopedFlag& operator=(const ZR_ScopedFlag&) = delete;

  // Cleared here, where what follows needs it clear (a redraw refused while it is set).
  void Clear() {
    if (m_bHeld) m_rFlag = false;
    m_bHeld = false;
  }
  // Set again after a Clear, for the rest of the scope.
  void Set() {
    m_rFlag = true;
    m_bHeld = true;
  }

 private:
  bool& m_rFlag;
  bool m_bHeld = false;
};
