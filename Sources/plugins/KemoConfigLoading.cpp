/*
 * Produces the configuration bytes an import works on, turning a failed download into warnings
 * instead of an error. loadConfigData() is the entry: it tries download(), which fetches a
 * manifest, then the document the manifest names, and leaves through an error at the first check
 * that does not hold. builtInFallback() then takes bytes prepared in the services, or encodes
 * builtInConfig(), or as a last resort hands on an empty object. The calling thread waits for each
 * request in turn.
 */
#include <future>

#include "phrases/DefaultPhrases.h"
#include "platform/DataDigest.h"
#include "platform/UrlParser.h"
#include "plugins/KemoConfigImporter.h"
#include "plugins/OptimizationBatchIDs.h"
#include "rules/DefaultShortcuts.h"
#include "rules/MakerSite.h"

// Where the configuration bytes come from: the maker's host in two steps (manifest, document),
// each address checked before it is asked for, the digest compared; else the built-in one.

namespace nuvek {

namespace {

constexpr std::string_view kManifestPath = "/mac/configs/kemo-config-latest.json";
// The closing slash matters: without it a path such as "/macros/x" would pass the prefix test too.
constexpr std::string_view kTrustedPathPrefix = "/mac/";

// Changes ASCII letters alone and ignores the locale, which is enough for hex digits.
std::string lowercased(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool containsEncodedSeparator(std::string_view path) {
    // "%2e%2e" and "%2f" would be segments a server may decode after the prefix was checked.
    for (std::size_t i = 0; i + 2 < path.size(); ++i) {
        if (path[i] != '%') continue;
        // Lowercasing lets "%2E" and "%2e" match alike. "/mac/%2E%2E/x" passes the prefix test,
        // but at index 5 the code is "2e" and the path is refused.
        const std::string code = lowercased(std::string(path.substr(i + 1, 2)));
        if (code == "2e" || code == "2f" || code == "5c") return true;
    }
    return false;
}

// Taken from the same constant as defaultManifestURL(), so a changed site origin moves the default
// address and the host check together.
std::string makerHost() {
    return parseUrl(kMakerSiteOrigin).value_or(ParsedUrl{}).host;
}

// One GET through the client, waited for on this thread.
Expected<std::string> fetch(HttpClient& client, const std::string& url,
                            const HttpOptions& options) {
    HttpRequest request;
    request.url = url;
    request.options = options;
    // Callers check the first address themselves; this covers the targets of redirects. The
    // refusal travels as a plain Error, so it reaches loadConfigData() with kind other and just
    // the text preserved.
    request.checkRedirect = [](const std::string& target) -> Status {
        if (KemoConfigImporter::isTrustedRemoteURL(target)) return Status::ok();
        return Error{KemoConfigImportError::untrustedConfigURL(target).description()};
    };
    std::promise<Expected<HttpResponse>> answer;
    auto future = answer.get_future();
    // The callback refers to a local promise, so this function must not return before it has run;
    // future.get() ensures that. The client has to call it exactly once: without a call the wait
    // does not end, and a second set_value would throw.
    client.fetchData(std::move(request), [&answer](Expected<HttpResponse> response) {
        answer.set_value(std::move(response));
    });
    auto response = future.get();
    if (!response) return response.error();
    // The status is not looked at: an error page fails as a manifest or at the digest.
    return std::move(response).value().body;
}

KemoExpected<LoadedKemoConfig> download(const KemoConfigImportRequest& request,
                                        const KemoConfigImportServices& services) {
    if (!KemoConfigImporter::isTrustedRemoteURL(request.manifestURL))
        return KemoConfigImportError::invalidManifestURL();
    if (!services.http) return KemoConfigImportError::from(Error{"网络不可用。"});
    auto manifestBytes = fetch(*services.http, request.manifestURL, request.httpOptions);
    if (!manifestBytes) return KemoConfigImportError::from(manifestBytes.error());
    auto manifest = decodeKemoConfigManifest(*manifestBytes);
    if (!manifest) return KemoConfigImportError::from(manifest.error());
    // Tested before the address, so a manifest with another schema is reported as such whatever
    // its url says.
    if (manifest->schema != 1) return KemoConfigImportError::unsupportedSchema(manifest->schema);
    if (!KemoConfigImporter::isTrustedRemoteURL(manifest->url))
        return KemoConfigImportError::untrustedConfigURL(manifest->url);
    auto document = fetch(*services.http, manifest->url, request.httpOptions);
    if (!document) return KemoConfigImportError::from(document.error());
    const std::string actual = KemoConfigImporter::sha256Hex(*document);
    // The manifest may write its digest in capitals. The computed one is compared as it comes, so
    // this relies on sha256Hex() returning lower-case hex. The error shows the manifest's digest
    // as it was written.
    if (lowercased(manifest->sha256) != actual)
        return KemoConfigImportError::checksumMismatch(manifest->sha256, actual);
    return LoadedKemoConfig{
        std::move(document).value(), "线上配置 " + manifest->name + " " + manifest->version, {}};
}

}  // namespace

std::string KemoConfigImporter::defaultManifestURL() {
    return std::string(kMakerSiteOrigin) + std::string(kManifestPath);
}

bool KemoConfigImporter::isTrustedRemoteURL(std::string_view address) {
    const auto parts = parseUrl(address);
    if (!parts) return false;
    return parts->scheme == "https" && parts->host == makerHost() &&
           parts->path.starts_with(kTrustedPathPrefix) && !containsEncodedSeparator(parts->path);
}

std::string KemoConfigImporter::sha256Hex(std::string_view bytes) {
    // The qualification is needed: a bare sha256Hex would find this member first and call itself
    // without end.
    return nuvek::sha256Hex(bytes);
}

KemoConfigPayload KemoConfigImporter::builtInConfig(const KemoConfigImportServices& services) {
    using Value = KemoConfigJSONValue;
    KemoConfigPayload payload;
    payload.schema = 1;
    payload.karabiner = KemoKarabinerPayload{true};
    // Without a generator the shortcuts and phrases stay as a new payload has them;
    // builtInConfigData() reports an error before getting here in that case.
    if (services.uuids) {
        payload.app.shortcuts = defaultShortcuts(*services.uuids, services.home);
        payload.app.phrases = defaultPhrases(*services.uuids);
    }
    Value::Array batches;
    for (std::string_view id : kOptimizationBatchIDs) batches.emplace_back(std::string(id));
    // The literal's type decides what is stored: Value(2.0) is a real and Value(3) an integer.
    // Writing 2 for 2.0 would change the type in the encoded document.
    payload.app.userDefaults = {
        {"sleepStatusItemVisibleV1", Value(false)},
        {"networkSpeedPluginEnabledV1", Value(false)},
        {"networkSpeedShowMemoryV1", Value(true)},
        {"networkSpeedShowCPUV1", Value(false)},
        {"networkSpeedShowGPUV1", Value(false)},
        {"networkSpeedDisplayOptionsVersionV1", Value(1)},
        {"mouseVolumePluginUserSetV1", Value(false)},
        {"scrollEngineUserSetEnabledV1", Value(false)},
        {"scrollEngineSettings", Value(Value::Object{{"enabled", Value(false)},
                                                     {"reverseVertical", Value(true)},
                                                     {"reverseHorizontal", Value(true)},
                                                     {"smooth", Value(true)},
                                                     {"affectTrackpad", Value(false)},
                                                     {"speed", Value(2.7)},
                                                     {"step", Value(33.6)},
                                                     {"duration", Value(4.35)},
                                                     {"volumeHotCornerEnabled", Value(false)},
                                                     {"volumeHotCornerWidthRatio", Value(0.14)},
                                                     {"volumeHotCornerHeightRatio", Value(0.16)},
                                                     {"volumeStep", Value(2.0)}})},
        {"keepAwakePreventDisplaySleep", Value(false)},
        {"keepAwakeCustomHours", Value(3)},
        {"selectedOptimizationIDs", Value(std::move(batches))},
        {"selectedOptimizationIDsVersion", Value(kOptimizationSelectionVersion)},
    };
    return payload;
}

Expected<std::string> KemoConfigImporter::builtInConfigData(
    const KemoConfigImportServices& services) {
    // Prepared bytes win over a generator, and uuids is then left untouched, so this path can run
    // away from the thread that owns it.
    if (services.builtInData) return *services.builtInData;
    if (!services.uuids) return Error{"没有可用的标识生成器。"};
    return encodeKemoConfigPayload(builtInConfig(services));
}

// Has no error result. When even the built-in document cannot be made, the data is "{}" under the
// usual source description, and the added last warning is the sign of it.
LoadedKemoConfig KemoConfigImporter::builtInFallback(const KemoConfigImportServices& services,
                                                     std::vector<std::string> warnings) {
    auto data = builtInConfigData(services);
    if (data) return {std::move(data).value(), "内置云杉推荐配置", std::move(warnings)};
    warnings.push_back("内置配置生成失败：" + data.error().description);
    return {"{}", "内置云杉推荐配置", std::move(warnings)};
}

LoadedKemoConfig KemoConfigImporter::loadConfigData(const KemoConfigImportRequest& request,
                                                    const KemoConfigImportServices& services) {
    if (!request.allowNetworkDownload) return builtInFallback(services, {"已使用内置候选配置。"});
    auto downloaded = download(request, services);
    if (downloaded) return std::move(downloaded).value();
    // The general notice comes first, the cause second. A manifest with schema 2, for instance,
    // gives "原因：云杉配置格式版本不支持：2" as the second warning.
    return builtInFallback(services, {"线上配置暂不可用或校验失败，已使用内置候选配置。",
                                      "原因：" + downloaded.error().description()});
}

}  // namespace nuvek
