#include "persistence.hpp"

#include "console.hpp"

#include <algorithm>
#include <vector>

namespace zal {

void load_store(Hall& hall, const fs::path& data_file) {
    std::string text;
    Json data;
    Hall::Lock lock(hall);
    for (size_t c = 0; c < kCols.size(); ++c) hall.col(static_cast<Col>(c)).clear();
    if (!read_file(data_file, text) || !parse_json(text, data) || !data.is_object()) return;
    for (size_t c = 0; c < kCols.size(); ++c) {
        auto it = data.find(std::string(kCols[c]));
        if (it == data.end() || !it->is_object()) continue;
        for (auto& [id, value] : it->items()) {
            // A null member means no document: the page reads null as a deletion.
            if (value.is_null()) continue;
            hall.col(static_cast<Col>(c)).put(make_doc(static_cast<Col>(c), id, &value));
        }
    }
}

Persistence::Persistence(Hall& hall, fs::path data_file)
    : hall_(hall), data_file_(std::move(data_file)) {}

std::optional<std::string> Persistence::save(bool only_if_dirty, const char* failure) {
    Snapshot snap;
    {
        Hall::Lock lock(hall_);
        if (only_if_dirty && !hall_.dirty()) return std::nullopt;
        snap = hall_.snapshot();
        hall_.mark_saved();
    }
    std::string text;
    store_text(text, snap);
    try {
        atomic_write(data_file_, text);
    } catch (const std::exception& e) {
        say(std::string(failure) + error_text(e));
    }
    return text;
}

void Persistence::save_if_dirty() {
    std::lock_guard files(file_mu_);
    if (auto text = save(true, "Не удалось сохранить данные: ")) autosave(*text);
}

void Persistence::save_now() {
    std::lock_guard files(file_mu_);
    save(false, "Не удалось сохранить данные перед закрытием: ");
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
        fs::path folder = data_file_.parent_path() / "avtokopii";
        fs::create_directory(folder);
        atomic_write(folder / u8path("kopiya-" + local_time_text("%Y-%m-%d-%H%M") + ".json"), text);
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(folder)) {
            auto name = path_u8(entry.path().filename());
            if (name.starts_with("kopiya-") && name.ends_with(".json")) copies.push_back(entry.path());
        }
        std::sort(copies.begin(), copies.end());
        for (size_t i = 0; i + kAutoKeep < copies.size(); ++i) {
            std::error_code ignored;
            fs::remove(copies[i], ignored);
        }
    } catch (const std::exception& e) {
        say("Не удалось сохранить автокопию: " + error_text(e));
    }
}

}  // namespace zal
