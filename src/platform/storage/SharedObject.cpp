#include "platform/storage/SharedObject.h"

#include "platform/core/Error.h"
#include "platform/io/Files.h"
#include "platform/io/IoLog.h"

#include <map>
#include <mutex>

namespace platform::storage {

namespace {

struct Stores {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<SharedObject>> open;
    std::filesystem::path directory;
    std::string game = "orvint";
};

Stores& stores() {
    static Stores s;
    return s;
}

bool isValueFormAt(const nlohmann::ordered_json& v, int depth) {
    if (depth > 200) return false;
    if (v.is_null() || v.is_boolean() || v.is_number_integer() || v.is_string()) return true;
    if (!v.is_object() || v.size() != 1) return false;
    auto it = v.begin();
    const std::string& tag = it.key();
    const auto& inner = it.value();
    if (tag == "f") {
        if (inner.is_number()) return true;
        return inner.is_string() && (inner == "nan" || inner == "inf" || inner == "-inf");
    }
    if (tag == "a") {
        if (!inner.is_array()) return false;
        for (const auto& e : inner) {
            if (!isValueFormAt(e, depth + 1)) return false;
        }
        return true;
    }
    if (tag == "m") {
        if (!inner.is_object()) return false;
        for (const auto& [k, e] : inner.items()) {
            if (!isValueFormAt(e, depth + 1)) return false;
        }
        return true;
    }
    if (tag == "im") {
        if (!inner.is_array()) return false;
        for (const auto& pair : inner) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer()) return false;
            if (!isValueFormAt(pair[1], depth + 1)) return false;
        }
        return true;
    }
    return false;
}

}  // namespace

bool SharedObject::isValueForm(const Value& value) { return isValueFormAt(value, 0); }

SharedObject::SharedObject(std::string name, StoreFile file) : name_(std::move(name)), file_(std::move(file)) {}

void SharedObject::setDirectory(std::filesystem::path dir) {
    std::lock_guard lock(stores().mutex);
    stores().directory = std::move(dir);
}

std::filesystem::path SharedObject::directory() {
    std::lock_guard lock(stores().mutex);
    auto& s = stores();
    return s.directory.empty() ? io::Files::userDataDirectory(s.game) : s.directory;
}

void SharedObject::setGameName(std::string game) {
    std::lock_guard lock(stores().mutex);
    stores().game = std::move(game);
}

void SharedObject::resetStatics() {
    std::lock_guard lock(stores().mutex);
    stores().open.clear();
}

std::shared_ptr<SharedObject> SharedObject::getLocal(const std::string& name) {
    {
        std::lock_guard lock(stores().mutex);
        auto it = stores().open.find(name);
        if (it != stores().open.end()) return it->second;
    }
    StoreFile file(directory(), name);  // refuses the name before anything touches the disk
    auto store = std::make_shared<SharedObject>(name, file);
    auto read = file.read();
    std::string problem = read.error;
    if (read.body) {
        const auto& body = *read.body;
        auto entries = body.is_object() ? body.find("entries") : body.end();
        bool valid = entries != body.end() && entries->is_object();
        if (valid) {
            for (const auto& [k, v] : entries->items()) valid = valid && isValueForm(v);
        }
        if (valid) {
            store->entries_ = *entries;
            store->fromBackup_ = read.fromBackup;
        } else {
            problem = (read.fromBackup ? file.backupPath() : file.mainPath()).string() + ": entries are not in the store's form";
        }
    }
    if (!problem.empty()) {
        store->loadError_ = problem;
        if (store->fromBackup_) {
            io::ioLog("Store \"" + name + "\": " + problem + "; read the backup instead");
        } else {
            io::ioLog("Store \"" + name + "\" could not be read: " + problem + "; it opens empty");
        }
    }
    std::lock_guard lock(stores().mutex);
    // Another thread may have opened it meanwhile: keep the first.
    auto [it, inserted] = stores().open.emplace(name, store);
    return it->second;
}

void SharedObject::set(const std::string& key, Value value) {
    if (!isValueForm(value)) throw core::Error("Store \"" + name_ + "\": the value for \"" + key + "\" cannot be stored");
    entries_[key] = std::move(value);
}

std::optional<SharedObject::Value> SharedObject::get(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return *it;
}

bool SharedObject::has(const std::string& key) const { return entries_.contains(key); }

std::vector<std::string> SharedObject::keys() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : entries_.items()) out.push_back(k);
    return out;
}

std::size_t SharedObject::size() const { return entries_.size(); }

FlushResult SharedObject::flush() {
    Value body = Value::object();
    body["name"] = name_;
    body["entries"] = entries_;
    try {
        file_.write(body);
        loadError_.clear();
        fromBackup_ = false;
        return {true, {}};
    } catch (const core::Error& e) {
        return {false, e.what()};
    }
}

}  // namespace platform::storage
