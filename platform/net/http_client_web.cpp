#include "platform/net/http_client.h"

namespace platform {

// The page has no threads to block on a transfer, so the services that would use one are not started in
// the browser build; a transfer asked for anyway fails at once, saying why.
HttpResponse HttpTransfer(const HttpRequest& request, const std::atomic<bool>*) {
    HttpResponse response;
    response.error = request.url + ": no blocking HTTP transfers in the browser";
    return response;
}

}  // namespace platform
