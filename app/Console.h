// The headless console: one command per line, one result line per command. The tool for QA,
// bug reports and end-to-end tests (see docs/console.md for every command).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Engine;
class GameObject;
class Component;

class Console {
public:
    Console(Engine& engine, std::ostream& out);

    // Runs one command and prints its result line; false when it failed ("error: ...").
    bool Execute(std::string_view line);
    // Runs every line; returns how many commands failed.
    int Run(std::istream& in);

    float frameTime = 1.f / 60.f;  // the dt of "step N" without its own
    // Extra commands the app adds (autoplay ...): name → handler returning the result line,
    // throwing std::runtime_error for an error.
    std::vector<std::pair<std::string, std::function<std::string(std::string_view args)>>> extensions;

private:
    Engine& engine_;
    std::ostream& out_;

    std::string Dispatch(std::string_view command, std::string_view args);
    GameObject& ObjectAt(std::string_view path) const;
    std::string Get(std::string_view path, std::string_view member) const;
    std::string Set(std::string_view path, std::string_view member, std::string_view value) const;
    std::string Call(std::string_view path, std::string_view member, std::string_view argument) const;
    std::string Tree(std::string_view path) const;
    std::string Now(std::string_view args) const;
    std::string DataFile(std::string_view name) const;
};

}  // namespace fw
