#include "app/services/OutsideEditorServices.h"

#include "app/ipc/AppSync.h"
#include "settings/outside/OutsideEditors.h"

namespace {

size_t ConnectedPeerCount() {
  CAppSync* sync = GetAppSync();
  return sync ? sync->PeerCount() : 0;
}

size_t SendFileNameToPeers(const char* file) {
  CAppSync* sync = GetAppSync();
  if (!sync || !file) return 0;
  size_t took = 0;
  const std::vector<pid_t> peers = sync->Peers();
  for (pid_t peer : peers)
    if (sync->SendTo(peer, kSyncProgramText, file)) ++took;
  return took;
}

}  // namespace

void InstallOutsideEditorServices() {
  OutsideEditorServiceSlot().Update([](OutsideEditorServices& services) {
    services.connectedPeerCount = ConnectedPeerCount;
    services.sendFileNameToPeers = SendFileNameToPeers;
  });
}
