#include "persistence.hpp"

#include "console.hpp"
#include "feed.hpp"

#include <algorithm>
#include <vector>

namespace zal {

namespace {

const fs::path kCopies = "avtokopii";
constexpr std::string_view kCopyStart = "kopiya-";

// A store file (the data file or a copy) as JSON; false when it is not one.
bool read_store_file(const fs::path& file, Json& data) {
    std::string text;
    return read_file(file, text) && parse_json(text, data, kStoreFileDepth) && data.is_object();
}

// Fills the store from a parsed store file; returns what had to be left out.
std::vector<std::string> fill(Hall& hall, const Json& data) REQUIRES(hall.mu) {
    std::vector<std::string> dropped;
    for (size_t c = 0; c < kCols.size(); ++c) {
        auto col = static_cast<Col>(c);
        hall.col(col).clear();
        auto it = data.find(std::string(kCols[c]));
        if (it == data.end() || it->is_null()) continue;
        if (!it->is_object()) {
            dropped.emplace_back(kCols[c]);
            continue;
        }
        for (auto& [id, value] : it->items()) {
            // A null member means no document: the page reads null as a deletion.
            if (value.is_null()) continue;
            // Documents are objects; anything else would break the screens that read it.
            if (!value.is_object()) {
                dropped.push_back(std::string(kCols[c]) + "/" + id);
                continue;
            }
            hall.col(col).put(make_doc(col, id, &value));
        }
    }
    return dropped;
}

// The automatic copies, newest first.
std::vector<fs::path> copies_newest_first(const fs::path& folder) {
    std::vector<fs::path> copies;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        auto name = path_u8(it->path().filename());
        if (name.starts_with(kCopyStart) && name.ends_with(".json")) copies.push_back(it->path());
    }
    std::sort(copies.rbegin(), copies.rend());
    return copies;
}

// A free name beside the data file for keeping a damaged one: turnir-data.povrezhden-20261215-093000.json.
fs::path aside_name(const fs::path& data_file) {
    std::string stem = path_u8(data_file.stem()) + ".povrezhden-" + local_time_text("%Y%m%d-%H%M%S");
    std::string ext = path_u8(data_file.extension());
    fs::path folder = data_file.parent_path();
    std::error_code ec;
    fs::path candidate = folder / u8path(stem + ext);
    for (int n = 2; fs::exists(candidate, ec); ++n) candidate = folder / u8path(stem + "-" + std::to_string(n) + ext);
    return candidate;
}

std::string file_name(const fs::path& p) { return path_u8(p.filename()); }

}  // namespace

std::string LoadReport::notice(const fs::path& data_file) const {
    if (!damaged && dropped == 0) return {};
    std::string out = "{\"file\": ";
    dump_string(out, file_name(data_file));
    out += damaged ? ", \"damaged\": true" : ", \"damaged\": false";
    out += ", \"aside\": ";
    if (aside) {
        dump_string(out, file_name(*aside));
    } else {
        out += "null";
    }
    out += ", \"copy\": ";
    if (copy) {
        dump_string(out, file_name(*copy));
    } else {
        out += "null";
    }
    out += ", \"dropped\": " + std::to_string(dropped) + "}";
    return out;
}

LoadReport load_store(Hall& hall, const fs::path& data_file) {
    LoadReport report;
    std::string name = file_name(data_file);
    std::error_code ec;
    Json data;
    // A folder in its place is no data file (and nothing to move aside): saving will say so.
    if (!fs::is_regular_file(data_file, ec)) {
        Hall::Lock lock(hall);
        fill(hall, Json::object());
        return report;
    }
    if (read_store_file(data_file, data)) {
        std::vector<std::string> dropped;
        {
            Hall::Lock lock(hall);
            dropped = fill(hall, data);
        }
        report.dropped = dropped.size();
        if (dropped.empty()) return report;
        // The rest loads; the file as it was is kept, since the next save leaves those out.
        std::string list;
        for (size_t i = 0; i < dropped.size() && i < 10; ++i) list += (i ? ", " : "") + dropped[i];
        if (dropped.size() > 10) list += ", …";
        fs::path aside = aside_name(data_file);
        fs::copy_file(data_file, aside, ec);
        if (!ec) report.aside = aside;
        say("В файле данных " + name + " пропущены повреждённые записи (" + std::to_string(dropped.size()) + ": " +
            list + ")" + (ec ? "." : "; файл, каким он был, сохранён как " + file_name(aside) + "."));
        return report;
    }

    report.damaged = true;
    fs::path aside = aside_name(data_file);
    fs::rename(data_file, aside, ec);
    if (ec) {
        report.stuck = ec.message();
        say("Файл данных " + name + " не читается, и отложить его не удалось (" + report.stuck +
            "). Сервер зала не будет его перезаписывать: закройте программу, которая держит файл, и "
            "перезапустите сервер.");
    } else {
        report.aside = aside;
        say("Файл данных " + name + " повреждён и не читается; он сохранён как " + file_name(aside) + ".");
    }
    for (const auto& copy : copies_newest_first(data_file.parent_path() / kCopies)) {
        Json copied;
        if (!read_store_file(copy, copied)) continue;
        {
            Hall::Lock lock(hall);
            report.dropped = fill(hall, copied).size();
        }
        report.copy = copy;
        say("Загружена автокопия " + path_u8(kCopies / copy.filename()) +
            ". Проверьте изменения, сделанные после неё, и внесите недостающие заново.");
        return report;
    }
    Hall::Lock lock(hall);
    fill(hall, Json::object());
    say("Читаемых автокопий нет: сервер зала начинает с пустыми данными.");
    return report;
}

Persistence::Persistence(Hall& hall, fs::path data_file)
    : hall_(hall), data_file_(std::move(data_file)) {}

void Persistence::remove_leftovers() {
    // Temporary files are named after their target: "turnir-data.json.<tag>.tmp".
    zal::remove_leftovers(data_file_.parent_path(), file_name(data_file_) + ".", ".tmp");
    zal::remove_leftovers(data_file_.parent_path() / kCopies, kCopyStart, ".tmp");
}

void Persistence::protect(std::string reason) {
    MutexLock files(file_mu_);
    protected_ = std::move(reason);
}

std::optional<Persistence::Attempt> Persistence::save(bool only_if_dirty, bool closing) {
    Snapshot snap;
    std::int64_t rev = 0;
    {
        Hall::Lock lock(hall_);
        if (only_if_dirty && !hall_.dirty()) return std::nullopt;
        if (closing) hall_.set_closed(true);
        snap = hall_.snapshot();
        rev = hall_.rev();
        hall_.mark_saved();
    }
    Attempt attempt;
    store_text(attempt.text, snap);
    if (protected_) {
        attempt.error = *protected_;
        attempt.console = "файл " + file_name(data_file_) + " не прочитан при запуске и не перезаписывается (" +
                          *protected_ + ")";
    } else {
        try {
            atomic_write(data_file_, attempt.text);
        } catch (const std::exception& e) {
            attempt.error = error_reason(e);
            attempt.console = error_text(e);
        }
    }
    std::list<std::shared_ptr<Waiter>> waiters;
    {
        Hall::Lock lock(hall_);
        if (attempt.error) {
            // Still to be saved: the saver tries again in a second, and the devices are told.
            hall_.mark_unsaved();
            if (closing) hall_.set_closed(false);
        }
        SaveState state;
        state.failing = attempt.error.has_value();
        state.error = attempt.error.value_or("");
        state.since = now_ms();
        state.saved = rev;
        if (hall_.set_save_state(std::move(state))) waiters = hall_.take_waiters();
    }
    wake_all(waiters);
    return attempt;
}

void Persistence::save_if_dirty() {
    MutexLock files(file_mu_);
    auto attempt = save(true, false);
    if (!attempt) return;
    // Once per failure, not once a second (the console text names a new temporary file each
    // time, so the reason is compared); and once when saving works again.
    if (attempt->error && attempt->error != reported_) {
        say("Не удалось сохранить данные: " + *attempt->console);
        reported_ = attempt->error;
    } else if (!attempt->error && reported_) {
        say("Данные снова сохраняются в файл " + file_name(data_file_) + ".");
        reported_.reset();
    }
    autosave(attempt->text);
}

std::optional<std::string> Persistence::final_save() {
    MutexLock files(file_mu_);
    auto attempt = save(false, true);
    if (!attempt->error) return std::nullopt;
    say("Не удалось сохранить данные перед закрытием: " + *attempt->console);
    say("Сервер зала не закрыт, чтобы не потерять изменения. Устраните причину (место на диске, доступ к папке "
        "с данными) и закройте сервер снова; до тех пор он сам пробует сохранять данные каждую секунду.");
    reported_ = attempt->error;
    return attempt->error;
}

void Persistence::start_saver() {
    std::thread([this] {
        auto next = std::chrono::steady_clock::now();
        for (;;) {
            next += std::chrono::seconds(1);
            std::this_thread::sleep_until(next);
            save_if_dirty();
            // After a long stall (a sleeping laptop) do not try to catch up on missed seconds.
            next = std::max(next, std::chrono::steady_clock::now());
        }
    }).detach();
}

void Persistence::autosave(const std::string& text) {
    auto now = std::chrono::steady_clock::now();
    if (last_copy_ && now - *last_copy_ < kAutoEvery) return;
    last_copy_ = now;
    try {
        fs::path folder = data_file_.parent_path() / kCopies;
        fs::create_directory(folder);
        atomic_write(folder / u8path(std::string(kCopyStart) + local_time_text("%Y-%m-%d-%H%M") + ".json"), text);
        auto copies = copies_newest_first(folder);
        for (size_t i = kAutoKeep; i < copies.size(); ++i) {
            std::error_code ignored;
            fs::remove(copies[i], ignored);
        }
    } catch (const std::exception& e) {
        say("Не удалось сохранить автокопию: " + error_text(e));
    }
}

}  // namespace zal
