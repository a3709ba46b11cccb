// Checked access to one TOML table of a content source: typed reads with defaults, and errors that
// name the file, the line and the key. finish() rejects every key that nothing read, so a typo
// in a source is an error rather than a silently ignored value. Used by SourceReader.
#pragma once

#include "Content.h"

#include <set>
#include <stdexcept>
#include <string>

#include <toml++/toml.h>

namespace gamedata {

// A fault in the content: "file:line: key: message".
class SourceError : public std::runtime_error {
public:
    SourceError(const Where& where, const std::string& message);
    Where where;
    std::string message;
};

[[noreturn]] void fail(const Where& where, const std::string& message);

int lineOf(const toml::node& node);

class Fields {
public:
    Fields(const toml::table& table, std::string file, std::string path);

    bool has(const std::string& key) const;
    Where where(const std::string& key) const;   // the key's own line, or the table's
    Where where() const;                          // the table itself

    int32_t integer(const std::string& key, int32_t fallback);
    int32_t requiredInteger(const std::string& key);
    float number(const std::string& key, float fallback);
    bool boolean(const std::string& key, bool fallback);
    std::string string(const std::string& key, const std::string& fallback);
    std::string requiredString(const std::string& key);
    Ref ref(const std::string& key);              // a name or an id; absent: id -1
    std::vector<Ref> refs(const std::string& key);
    std::vector<int32_t> integers(const std::string& key);
    Point point(const std::string& key, Point fallback);
    std::vector<Point> points(const std::string& key);
    Value value(const std::string& key);
    const toml::array* array(const std::string& key);
    const toml::table* table(const std::string& key);
    const toml::node* node(const std::string& key);

    // The tables of an array of tables, each with its own path ("sprite[2].animation[0]").
    std::vector<Fields> tables(const std::string& key);

    std::string colour(const std::string& key, const std::string& fallback);

    void finish() const;

    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }

private:
    std::string keyPath(const std::string& key) const;
    const toml::table* table_;
    std::string file_, path_;
    std::set<std::string> used_;
};

// A TOML value as a record value: booleans, integers, floats, strings, arrays (dynamic lists)
// and tables (maps, in key order).
Value valueOf(const toml::node& node, const Where& where);

// Parses one source file; a syntax error becomes a SourceError with the parser's position.
toml::table parseFile(const std::string& root, const std::string& relative);

}  // namespace gamedata
