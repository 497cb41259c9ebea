// Advertising media: uploads and deletions by the main computer or the secretary, and downloads
// by anyone, with byte ranges.
#include "console.hpp"
#include "handlers.hpp"
#include "ids.hpp"
#include "query.hpp"
#include "upload.hpp"

namespace zal {

namespace {

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

Reply media_disk_error(const std::exception& e) {
    say("Не удалось сохранить файл рекламы: " + error_text(e));
    return json_reply(500, R"({"error":"disk"})", true);
}

}  // namespace

// Checks the right to change media before touching the disk, then either deletes the file of this
// id or uploads to a temporary file that takes the final name once it is complete. An invalid id
// gets the same 403 as a device without the right.
asio::awaitable<void> save_media(ServerContext& ctx, Exchange& ex) {
    const Request& req = ex.req;
    std::string id = query_value(req.query, "id").value_or("");
    std::string ext = lower(query_value(req.query, "ext").value_or(""));
    std::string remove = query_value(req.query, "delete").value_or("");
    std::uint64_t length = req.length.value_or(0);
    bool may = false;
    if (valid_media_id(id)) {
        // The lock ends with this block, so the hall is not held across the co_awaits below.
        Hall::Lock lock(ctx.hall);
        may = can_media(Requester{req.local, req.dev}, ctx.hall);
    }
    if (!may) {
        co_await ex.send(json_reply(403, R"({"error":"media"})", true));
        co_return;
    }
    fs::path folder = ctx.media_folder();
    if (!remove.empty()) {
        // The answer is only chosen inside try and catch and is sent after them, because co_await
        // is not allowed in a catch handler. Deleting a file that is not there also answers ok.
        Reply reply = json_reply(200, R"({"ok":true})");
        try {
            if (auto present = media_file(folder, id)) fs::remove(*present);
        } catch (const std::exception& e) {
            reply = media_disk_error(e);
        }
        co_await ex.send(std::move(reply));
        co_return;
    }
    // ext carries its dot, as it is appended straight to the id below. A request without a length
    // counts as 0 and is refused here.
    if (!media_type(ext) || length == 0 || length > kMaxMedia) {
        co_await ex.send(json_reply(413, R"({"error":"media"})", true));
        co_return;
    }
    // Declared outside the try so that the handler can remove it; empty means that no name was
    // chosen yet.
    fs::path temp;
    Reply reply;
    try {
        fs::create_directories(folder);
        temp = folder / u8path(upload_temp_name());
        if (!co_await upload_to(ex, temp, length)) {
            reply = json_reply(400, R"({"error":"short"})", true);
        } else {
            // The present file may have another extension, which the rename would not replace, and
            // the id would then have two files.
            if (auto present = media_file(folder, id)) fs::remove(*present);
            fs::permissions(temp, fs::perms(0644));
            fs::rename(temp, folder / u8path(id + ext));
            reply = json_reply(200, "{\"ok\": true, \"url\": \"/media/" + id + "\"}");
        }
    } catch (const std::exception& e) {
        // The error_code form keeps a failed clean-up from throwing out of the handler.
        std::error_code ignored;
        if (!temp.empty()) fs::remove(temp, ignored);
        reply = media_disk_error(e);
    }
    co_await ex.send(std::move(reply));
}

// Opens the file before any header is chosen, so a missing or unreadable one gets a plain 404.
// After that the range decides between 416, 206 and the whole file.
asio::awaitable<void> send_media(ServerContext& ctx, Exchange& ex) {
    // The identifier is the rest of the path as sent: an escaped one never matches.
    auto file = media_file(ctx.media_folder(), ex.req.tail);
    std::error_code ec;
    std::uint64_t total = file ? fs::file_size(*file, ec) : 0;
    FilePart part;
    if (file && !ec) part.file.open(*file, std::ios::binary);
    if (!file || ec || !part.file) {
        co_await ex.send(json_reply(404, "{}"));
        co_return;
    }
    auto range = parse_range(ex.req.range, total);
    if (range.kind == ByteRange::unsatisfiable) {
        part.status = 416;
        part.headers = {{"Content-Range", "bytes */" + std::to_string(total)}, {"Content-Length", "0"}};
        co_await ex.send_file(std::move(part));
        co_return;
    }
    part.start = range.start;
    // The end of a range is inclusive: 0 to 99 is 100 bytes. An empty file has no last byte, so
    // its count is set to 0 directly.
    part.count = total ? range.end - range.start + 1 : 0;
    if (range.kind == ByteRange::part) {
        part.status = 206;
        part.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.start) + "-" +
                                                       std::to_string(range.end) + "/" + std::to_string(total));
    }
    std::string type = media_type(lower(path_u8(file->extension()))).value_or("application/octet-stream");
    part.headers.emplace_back("Content-Type", std::move(type));
    part.headers.emplace_back("Accept-Ranges", "bytes");
    part.headers.emplace_back("Content-Length", std::to_string(part.count));
    part.headers.emplace_back("Cache-Control", "max-age=3600");
    co_await ex.send_file(std::move(part));
}

}  // namespace zal
