// Checking an update package: the manifest read and validated, then the SHA-256 of a 50 MB
// package, timed side by side with `openssl dgst -sha256` on the same file. The file is read once
// before timing, so both measure a warm cache. Goal: ours within 1.1x of openssl's.

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>

#include "BenchFolder.h"
#include "platform/FileDigest.h"
#include "platform/linux/PosixProcessRunner.h"
#include "shell/AppUpdateManifestJson.h"
#include "shell/AppUpdateValidation.h"

namespace nuvek {
namespace {

constexpr std::size_t kPackageSize = 50 * 1024 * 1024;

struct Package {
    bench::BenchFolder folder;
    std::filesystem::path file = folder.path() / "update.zip";
    std::string manifest;

    Package() {
        std::mt19937_64 random(57);
        std::vector<std::uint64_t> words(kPackageSize / sizeof(std::uint64_t));
        for (auto& word : words) word = random();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(words.data()),
                   static_cast<std::streamsize>(kPackageSize));
        const std::string digest = *fileSha256(file);  // warms the cache too
        manifest = R"({"schema":1,"app":"云杉工坊","bundleIdentifier":"cn.vorn.nuvek.hotkeys",)"
                   R"("version":"1.4.2","build":"57","channel":"stable",)"
                   R"("url":"https://nuvek.vorn.cn/mac/nuvek-57.zip","sha256":")" +
                   digest +
                   R"(","minimumSystemVersion":"13.0","publishedAt":"2026-12-01T08:00:00Z",)"
                   R"("notes":"修复了一些问题"})";
    }
};

Package& package() {
    static Package shared;
    return shared;
}

void BM_ManifestAndPackageDigest(benchmark::State& state) {
    Package& p = package();
    for (auto _ : state) {
        auto manifest = decodeAppUpdateManifest(p.manifest);
        if (!manifest || validateManifest(*manifest, "cn.vorn.nuvek.hotkeys", "nuvek.vorn.cn")) {
            state.SkipWithError("manifest refused");
            return;
        }
        auto digest = fileSha256(p.file);
        if (!digest || *digest != manifest->sha256) {
            state.SkipWithError("digest differs");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageSize));
}
BENCHMARK(BM_ManifestAndPackageDigest)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpensslDgstSha256(benchmark::State& state) {
    Package& p = package();
    PosixProcessRunner runner;
    const ProcessRequest request{"openssl", {"dgst", "-sha256", p.file.string()}, {}, {}, false};
    for (auto _ : state) {
        auto result = runner.run(request, std::nullopt);
        if (!result || result->terminationStatus != 0) {
            state.SkipWithError("openssl failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageSize));
}
BENCHMARK(BM_OpensslDgstSha256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace nuvek
