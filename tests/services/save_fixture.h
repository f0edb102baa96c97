// A fresh user data folder for each test, with helpers to plant and read files.
#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "core/json.h"
#include "services/save.h"

class SaveFolder : public ::testing::Test {
  protected:
    std::string dir;

    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kv-save-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Save::set_files(nullptr);
        Save::set_clock(nullptr);
        Save::set_folder(dir);
    }

    void TearDown() override {
        Save::set_files(nullptr);
        Save::set_clock(nullptr);
        Save::set_folder(dir + "/gone"); // nothing may keep writing here
        std::filesystem::remove_all(dir);
    }

    std::string at(const std::string& name) const { return dir + "/" + name; }

    void plant(const std::string& name, const std::string& text) const {
        std::ofstream(at(name), std::ios::binary) << text;
    }
    void plant_doc(const std::string& name, const Json& doc) const { plant(name, doc.dump()); }

    bool exists(const std::string& name) const { return std::filesystem::exists(at(name)); }

    std::string slurp(const std::string& name) const {
        std::ifstream in(at(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The file as JSON; a discarded value when it is missing or not JSON.
    Json on_disk(const std::string& name = Save::PATH) const {
        if (!exists(name)) return Json(Json::value_t::discarded);
        return KvJson::parse(slurp(name));
    }

    // Forgets the document in memory so the next accessor loads from disk.
    void reload() const { Save::set_folder(dir); }
};

// Key order is not significant: compare documents through a sorted copy.
inline nlohmann::json S(const Json& v) {
    return nlohmann::json::parse(v.dump());
}

// A complete team and a valid install id: loading such a document writes nothing.
inline Json settled_doc(Json extra = Json::object()) {
    Json doc{{"install_id", "0123456789abcdef0123456789abcdef"},
             {"equipe", Json::object()},
             {"settings", Json{{"skin", "ouvrier"}}}};
    for (int k = 1; k <= 10; ++k)
        doc["equipe"]["std" + std::to_string(k)] = "Nom" + std::to_string(k);
    for (auto it = extra.begin(); it != extra.end(); ++it) doc[it.key()] = it.value();
    return doc;
}

// Real files, counting the document writes.
class CountingFiles : public SaveFiles {
  public:
    int writes = 0;
    int create(const std::string& path) override {
        ++writes;
        return SaveFiles::create(path);
    }
};
