/*
 * Looks programs up on PATH and remembers each answer briefly, misses included, in a map shared by
 * the calling threads.
 */
#include "platform/x11/ProgramLocator.h"

#include <system_error>

#include "platform/x11/GLibPointers.h"

namespace nuvek {
namespace {

constexpr std::chrono::seconds answerLifetime{2};

std::optional<std::filesystem::path> find(const std::string& program) {
    const GLibText found(g_find_program_in_path(program.c_str()));
    if (!found) return std::nullopt;
    std::error_code error;
    // If the links cannot be resolved, the path as found on PATH is still an answer.
    std::filesystem::path resolved = std::filesystem::canonical(found.get(), error);
    if (error) return std::filesystem::path(found.get());
    return resolved;
}

}  // namespace

std::optional<std::filesystem::path> ProgramLocator::locate(const std::string& program) const {
    // Taken before the search, so a slow lookup shortens the answer's life rather than extending
    // it.
    const auto now = std::chrono::steady_clock::now();
    {
        const std::lock_guard lock(mutex_);
        const auto known = answers_.find(program);
        if (known != answers_.end() && now - known->second.at < answerLifetime) {
            return known->second.path;
        }
    }
    // Looked up without the lock: the file system is not asked while holding it.
    auto path = find(program);
    const std::lock_guard lock(mutex_);
    // Threads that miss together each search, and the last one to finish leaves its answer.
    answers_[program] = Answer{now, path};
    return path;
}

}  // namespace nuvek
