// The secure port: the same requests as the hall port, over TLS with the self-made certificate,
// so that browsers allow the mat panels' cameras.
#include "server_impl.hpp"

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>

namespace zal {

namespace ssl = asio::ssl;

namespace {
constexpr std::chrono::seconds kHandshake{15};
}

bool HttpServer::listen_secure(int port, const CertFiles& files, std::string& error) {
    try {
        std::string cert, key;
        if (!read_file(files.cert, cert) || !read_file(files.key, key))
            throw std::runtime_error("не удалось прочитать сертификат");
        auto tls = std::make_shared<ssl::context>(ssl::context::tls_server);
        tls->use_certificate_chain(asio::buffer(cert));
        tls->use_private_key(asio::buffer(key), ssl::context::pem);
        if (!open_acceptor(impl_->secure_acceptor, port, error)) return false;
        impl_->tls = std::move(tls);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

void HttpServer::Impl::serve_secure(tcp::socket socket, const asio::ip::address& peer) {
    bool local = is_local_address(peer);
    std::string address = peer.to_string();
    auto ex = socket.get_executor();
    // The handshake runs on the connection's own strand, so a slow device holds up no one.
    asio::co_spawn(
        ex,
        [this, local, address, tls = tls, s = std::move(socket)]() mutable -> asio::awaitable<void> {
            beast::ssl_stream<beast::tcp_stream> stream(beast::tcp_stream(std::move(s)), *tls);
            beast::get_lowest_layer(stream).expires_after(kHandshake);
            auto [hec] = co_await stream.async_handshake(ssl::stream_base::server, kUseTuple);
            if (hec) co_return;  // a device that refuses the certificate, or plain HTTP
            beast::get_lowest_layer(stream).expires_never();
            Session<beast::ssl_stream<beast::tcp_stream>> session(ctx, std::move(stream), local, address);
            co_await session.run();
        },
        [](std::exception_ptr) {});  // errors on the secure port are never printed
}

}  // namespace zal
