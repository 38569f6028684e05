#include "platform/net/http_client.h"

namespace platform {

// The page has no threads to block on a transfer: the services go through HttpTask, the page's fetch,
// instead. A blocking transfer asked for anyway fails at once, saying why.
HttpResponse HttpTransfer(const HttpRequest& request, const std::atomic<bool>*) {
    HttpResponse response;
    response.error = request.url + ": no blocking HTTP transfers in the browser";
    return response;
}

}  // namespace platform
