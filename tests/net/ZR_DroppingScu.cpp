// A sender that breaks off: stores the first file whole, then sends the start of the second and
// exits with the connection open, as a sender that crashes or loses its network does.
//   lmx_dropping_scu PORT CALLED_AE FIRST SECOND
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "dcmtk/config/osconfig.h"
#include "dcmtk/dcmdata/dcuid.h"
#include "dcmtk/dcmnet/scu.h"

namespace {
class DroppingScu : public DcmSCU {
 public:
  bool dropping = false;

 protected:
  void notifySENDProgress(const unsigned long byteCount) override {
    // Past the first PDU of the data set: leave without a word.
    if (dropping && byteCount > 16384) ::_exit(0);
  }
};
}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: lmx_dropping_scu PORT CALLED_AE FIRST SECOND\n");
    return 2;
  }
  OFLog::configure(OFLogger::ERROR_LOG_LEVEL);
  DroppingScu scu;
  scu.setAETitle("DROPPER");
  scu.setPeerAETitle(argv[2]);
  scu.setPeerHostName("127.0.0.1");
  scu.setPeerPort(static_cast<Uint16>(std::atoi(argv[1])));
  scu.setMaxReceivePDULength(16384);
  OFList<OFString> syntaxes;
  syntaxes.push_back(UID_LittleEndianExplicitTransferSyntax);
  scu.addPresentationContext(UID_CTImageStorage, syntaxes);
  if (scu.initNetwork().bad() || scu.negotiateAssociation().bad()) return 3;
  Uint16 status = 0;
  if (scu.sendSTORERequest(0, argv[3], nullptr, status).bad() || status != 0) return 4;
  scu.dropping = true;
  (void)scu.sendSTORERequest(0, argv[4], nullptr, status);
  return 5;  // the whole second file went out: the drop did not happen
}
