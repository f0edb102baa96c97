// Helpers shared by the collection tests: scratch files and the packaged data root.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/recruits.h"
#include "core/skins.h"

// A file written for the running test only (tests run in parallel processes).
inline std::string scratch_file(const std::string& name, const std::string& text) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(KV_BINARY_DIR) / "scratch" /
                                (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::create_directories(dir);
    std::filesystem::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

inline std::string collection_fixture(const std::string& name) {
    return std::string(KV_SOURCE_DIR) + "/tests/core/fixtures/collection/" + name;
}

// Every collection test starts and ends with empty caches.
class CollectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KvSkins::reset();
        KvRecruits::reset();
    }
    void TearDown() override {
        KvSkins::reset();
        KvRecruits::reset();
    }
};
