#include "platform/storage/SharedObject.h"

#include "platform/core/Error.h"
#include "platform/core/Utf8.h"
#include "platform/io/Files.h"
#include "platform/io/IoLog.h"
#include "platform/storage/StoreJson.h"
#include "platform/storage/StoreValue.h"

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

}  // namespace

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
        std::string invalid;
        core::StringMap loaded;
        if (entries == body.end() || !entries->is_object()) {
            invalid = "no entries";
        } else {
            for (const auto& [k, v] : entries->items()) {
                try {
                    loaded.set(k, StoreValue::fromStored(v));
                } catch (const core::Error& e) {
                    invalid = "entry \"" + k + "\": " + e.what();
                    break;
                }
            }
        }
        if (invalid.empty()) {
            store->entries_ = std::move(loaded);
            store->fromBackup_ = read.fromBackup;
        } else {
            problem = (read.fromBackup ? file.backupPath() : file.mainPath()).string() +
                      ": entries are not in the store's form (" + invalid + ")";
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

void SharedObject::set(const std::string& key, const core::Dynamic& value) { entries_.set(key, value.deepCopy()); }

core::Dynamic SharedObject::get(const std::string& key) const {
    const core::Dynamic* found = entries_.find(key);
    return found ? found->deepCopy() : core::Dynamic();
}

bool SharedObject::has(const std::string& key) const { return entries_.contains(key); }

std::vector<std::string> SharedObject::keys() const { return entries_.keys(); }

std::size_t SharedObject::size() const { return entries_.size(); }

FlushResult SharedObject::flush() {
    StoreValue::Json stored = StoreJson::object(entries_.size());
    for (const auto& [key, value] : entries_) {
        try {
            if (!core::Utf8::isValid(key)) throw core::Error("a key that is not valid UTF-8 cannot be stored");
            StoreJson::append(stored, key, StoreValue::toStored(value));
        } catch (const core::Error& e) {
            return {false, "Store \"" + name_ + "\", entry \"" + key + "\": " + e.what()};
        }
    }
    StoreValue::Json body = StoreValue::Json::object();
    body["name"] = name_;
    body["entries"] = std::move(stored);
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
