// A fresh working directory for one test, removed afterwards.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// InTmpDir fixture: each test runs with its own fresh directory made current, so the relative
// names given to write_file and read_file land there.
class InTmpDir : public testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Suite name, test name and process id keep parallel processes apart; remove_all clears
    // anything a previous run with the same name left.
    dir_ = fs::temp_directory_path() / (std::string(info->test_suite_name()) + "_" + info->name() +
                                        "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Going back to the old directory first means later code never runs inside the removed
    // directory.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static void write_file(const std::string& name, const std::vector<char>& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<char> read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path dir_, old_;
};
