// The shared HTTP client and the download worker are process-wide: a run that ends stops its worker and drops what it
// had in flight, and the next run starts a fresh one on first use.
#include "engine/core/ProcessState.h"
#include "engine/net/FileDownloader.h"
#include "engine/net/HttpClient.h"

namespace engine::net {
namespace {

const engine::ProcessState::Entry kReset{"engine.net", [] {
                                             HttpClient::ShutdownShared();
                                             ShutdownDownloads();
                                         }};

}  // namespace
}  // namespace engine::net
