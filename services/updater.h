// Updater: fetches a newer update pack from the game's server for the next start.
//
// The settings pane adds one to the home screen on builds that update
// themselves and calls run() when the player presses its update control. run
// fetches the manifest, checks it names a pack of the same platform version
// and a build newer than the one running (the built-in build, or the pack
// mounted at this start), downloads the pack beside the others as a ".part"
// file, checks its SHA-256 digest, moves it into place and records it with
// Boot::install, so Boot mounts it at the next start. Each step is reported
// through `status` with one of the French texts below and whether the control
// must stay disabled meanwhile. A pack larger than MAX_PACK_BYTES is refused.
// There are no retries: the player presses the control again. A ".part" file
// left in the update folder by a download that was cut short (the game killed)
// is removed when the updater enters the tree. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/tr.h"
#include "platform/base/signal.h"
#include "platform/scene/node.h"
#include "services/boot.h"

class HttpRequest;

class Updater : public Node {
  public:
    // The build number of this app (Boot's); a pack is newer only with a larger build.
    static constexpr int64_t BUILD = Boot::BUILD;
    static constexpr double TIMEOUT_S = 180.0;
    static constexpr int64_t MAX_PACK_BYTES = 64LL * 1024 * 1024;
    static constexpr int64_t MAX_MANIFEST_BYTES = 64 * 1024;
    static constexpr const char* MANIFEST = "manifest.json";
    static constexpr const char* PART_SUFFIX = ".part";

    static constexpr const char* SEARCHING = KV_TR("Recherche...");
    static constexpr const char* NO_NETWORK = KV_TR("Pas de réseau");
    static constexpr const char* UNREADABLE = KV_TR("Mise à jour illisible");
    static constexpr const char* REINSTALL = KV_TR("Réinstalle le jeu");
    static constexpr const char* UP_TO_DATE = KV_TR("Déjà à jour");
    static constexpr const char* DOWNLOADING = KV_TR("Téléchargement...");
    static constexpr const char* DAMAGED = KV_TR("Fichier abîmé, réessaie");
    static constexpr const char* CLOSE_TO_FINISH = KV_TR("Fermer pour finir");

    Updater();
    ~Updater() override;
    void enter_tree() override;

    // (text, busy): one of the texts above, and whether the update control waits.
    Signal<const std::string&, bool> status;

    // The update; does nothing at all on a store build, or while one is running.
    void run();
    // A pack was installed by this updater: the next start uses it.
    bool installed() const { return _installed; }
    bool running() const { return _step != Step::IDLE; }
    // The largest pack accepted (MAX_PACK_BYTES unless a test lowers it).
    int64_t max_pack_bytes = MAX_PACK_BYTES;

    // An object with "file" of the pack-name form, "sha256" a text of 64
    // characters, "build" a number and "engine_version" a text.
    static bool valid_manifest(const Json& m);
    // The manifest's engine_version is this platform's "major.minor.patch".
    static bool same_engine(const Json& m);
    // The platform's version as the manifest writes it.
    static std::string engine_version();
    // Checks the digest of the ".part" file at part (a user:// path), moves it to
    // the update folder as file and records it; the ".part" file is deleted on
    // any failure.
    static bool store(const std::string& part, const std::string& sha256, const std::string& file,
                      int64_t build);

  private:
    enum class Step { IDLE, MANIFEST, PACK };

    void _release();
    void _report(const char* text, bool busy);
    void _finish(const char* text);
    void _on_manifest(bool ok, int code, const std::string& body);
    void _on_pack(bool ok, int code);

    std::unique_ptr<HttpRequest> _request;
    std::vector<std::unique_ptr<HttpRequest>> _spent;
    Step _step = Step::IDLE;
    bool _installed = false;
    Json _manifest = Json::object();
    std::string _part;
};
