// Bout videos from the mat panels of the server's own computer, filed by day.
#include "console.hpp"
#include "handlers.hpp"
#include "json_text.hpp"
#include "query.hpp"
#include "upload.hpp"

namespace zal {

// Files a video under today's folder. The final name is reserved before the upload starts and
// released when the upload falls short, after the rename, or in the handler; a new way out must
// release it too.
asio::awaitable<void> save_video(ServerContext& ctx, Exchange& ex) {
    const Request& req = ex.req;
    std::string name = query_value(req.query, "name").value_or("");
    std::uint64_t length = req.length.value_or(0);
    if (length == 0 || length > kMaxVideo) {
        co_await ex.send(json_reply(413, R"({"error":"video"})", true));
        co_return;
    }
    // Both outlive the try: the handler uses them to see how far the work came, an empty path
    // meaning that the step was not reached.
    fs::path target, temp;
    Reply reply;
    try {
        std::string day = local_time_text("%Y-%m-%d");
        fs::path folder = ctx.video_folder() / day;
        fs::create_directories(folder);
        target = ctx.video_names.reserve(folder, video_base_name(name), video_extension(name));
        // In the same folder as the target, so the rename does not cross file systems.
        temp = folder / u8path(upload_temp_name());
        if (!co_await upload_to(ex, temp, length)) {
            ctx.video_names.release(target);
            reply = json_reply(400, R"({"error":"short"})", true);
        } else {
            fs::permissions(temp, fs::perms(0644));
            fs::rename(temp, target);
            // Released only now that the file itself stands under the name.
            ctx.video_names.release(target);
            fs::path relative = fs::path("arhiv") / "video" / u8path(day) / target.filename();
            std::string body = "{\"ok\": true, \"file\": ";
            dump_string(body, path_u8(relative.make_preferred()));
            reply = json_reply(200, body + "}");
        }
    } catch (const std::exception& e) {
        say("Не удалось сохранить видео: " + error_text(e));
        std::error_code ignored;
        if (!temp.empty()) fs::remove(temp, ignored);
        if (!target.empty()) ctx.video_names.release(target);
        reply = json_reply(500, R"({"error":"disk"})", true);
    }
    co_await ex.send(std::move(reply));
}

}  // namespace zal
