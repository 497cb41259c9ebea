// The hall server: keeps the tournament, serves the page and keeps every device in step.
#include "addresses.hpp"
#include "browser.hpp"
#include "certificate.hpp"
#include "command_line.hpp"
#include "console.hpp"
#include "history.hpp"
#include "http_server.hpp"
#include "persistence.hpp"

#include <cstdio>
#include <cstdlib>
#include <thread>

#ifndef _WIN32
#include <sys/resource.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace zal;

namespace {

#ifdef _WIN32
constexpr const char* kRunOtherPort = "server-zala.exe 8090";
#else
constexpr const char* kRunOtherPort = "./server-zala 8090";
#endif

constexpr int kSecureOffset = 363;

// Every device holds a connection open; the usual soft limit of descriptors is too small.
void raise_descriptor_limit() {
#ifndef _WIN32
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
#endif
}

void print_start_text(const Options& opt, const std::optional<int>& secure_port,
                      const std::vector<std::string>& addrs) {
    auto port = std::to_string(opt.port);
    say("Кварелт соревнований по единоборствам (дзюдо): сервер зала запущен. Не закрывайте это окно.");
    say("");
    say("Программа открывается в браузере автоматически. Если нет — откройте: http://localhost:" + port);
    if (!addrs.empty()) {
        say("");
        say("На пультах, табло и телевизорах в этой же сети Wi-Fi откройте:");
        for (const auto& a : addrs) say("    http://" + a + ":" + port);
        if (secure_port) {
            say("");
            say("Пульты ковров с видеозаписью открывайте по защищённому адресу (QR-код в программе):");
            for (const auto& a : addrs) say("    https://" + a + ":" + std::to_string(*secure_port));
            say("  При первом открытии браузер предупредит о сертификате: «Дополнительно» → «Перейти».");
        }
    } else {
        say("");
        say("Компьютер не подключён к сети. Подключите его к Wi-Fi или роутеру зала и перезапустите.");
    }
    say("");
    say("Данные турнира сохраняются в файл " + path_u8(opt.data_file.filename()) +
        " рядом с программой.");
    say("История соревнований — в папке arhiv/sorevnovaniya, видео схваток — в arhiv/video (хранится " +
        std::to_string(kVideoDays) + " дней).");
    say("Чтобы остановить сервер, закройте окно или нажмите Ctrl+C.");
}

// Large buffers (bodies of big writes, refused or not) come from the system and go back to it
// when freed: with glibc's moving threshold they would stay in the heap of each loop's thread.
void return_large_buffers() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

// The loading parsed the whole data file into small pieces, all freed by now: handed back too,
// so that a large tournament does not hold several times its size for the day.
void return_freed_memory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    return_large_buffers();
    console_init();
    raise_descriptor_limit();
    std::error_code ec;
    fs::path server_dir = program_dir();
    fs::path current = fs::current_path(ec);
    std::string error;
    auto opt = parse_command_line(utf8_arguments(argc, argv), server_dir, current,
                                  std::getenv("ZT_NO_BROWSER"), error);
    if (!opt) {
        say_error(error);
        return 1;
    }

    Hall hall;
    Persistence persistence(hall, opt->data_file);
    ServerContext ctx(hall, server_dir, opt->port);
    ctx.final_save = [&persistence] {
        say("Сервер зала закрывается (по просьбе)...");
        return persistence.final_save();
    };
    ctx.stop = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::fflush(nullptr);
        std::_Exit(0);
    };

    int threads = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    HttpServer server(ctx, threads);
    for (int attempt = 1;; ++attempt) {
        if (server.listen(opt->port, error)) break;
        if (attempt == 1) {
            say("Порт " + std::to_string(opt->port) +
                " занят — прошу прежний сервер зала закрыться...");
            http_get_quietly(opt->port, "/api/stop", std::chrono::seconds(3));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        if (attempt == 4) {
            say("Порт " + std::to_string(opt->port) +
                " занят. Закройте прежнее окно сервера зала или запустите: " + kRunOtherPort);
            return 1;
        }
    }

    // Loaded only now: a copy that took over reads the file as the previous one saved it.
    persistence.remove_leftovers();
    LoadReport loaded = load_store(hall, opt->data_file);
    if (!loaded.stuck.empty()) persistence.protect(loaded.stuck);
    ctx.recovered = loaded.notice(opt->data_file);
    HistoryFolder history(server_dir / "arhiv" / "sorevnovaniya");
    history.merge_at_start(hall);
    remove_upload_leftovers(ctx.media_folder(), ctx.video_folder());
    {
        Hall::Lock lock(hall);
        // A store that came from a copy (the data file was moved aside) is written at once.
        if (loaded.damaged) {
            hall.mark_unsaved();
        } else {
            hall.mark_saved();
        }
        hall.set_archive_mirror(&history);
    }
    return_freed_memory();

    std::vector<std::string> addrs = addresses();
    try {
        int secure = opt->port + kSecureOffset;
        auto files = cert_files(server_dir / "sertifikat", addrs);
        if (!server.listen_secure(secure, files, error)) throw std::runtime_error(error);
        ctx.secure_port = secure;
    } catch (const std::exception& e) {
        say(std::string("Защищённый адрес для камер пультов не запустился (") + error_text(e) +
            "). Видео пишет только этот компьютер.");
    }

    if (opt->browser) {
        std::thread([port = opt->port] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1300));
            open_in_browser("http://localhost:" + std::to_string(port) + "/");
        }).detach();
    }
    persistence.start_saver();
    start_video_cleaner(ctx.video_folder());
    print_start_text(*opt, ctx.secure_port, addrs);

    server.start();
    server.join();
    return 0;
}
