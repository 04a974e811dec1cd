#pragma once
// The guardian's window in a program folder whose name holds a blank and an
// accented letter, with the sleeper test program standing in for the
// synchronizer under the name QuilmoraAPI. The test program runs where it
// sees only its own processes (own_processes.h), so the window's process
// calls reach only the test's own stand-ins.

#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "guardian/ui/main_window.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_folder.h"

namespace quilmora::guardian::ui {

class GuardianWindowTest : public ::testing::Test {
protected:
    GuardianWindowTest();
    void SetUp() override;

    // A fresh window on the folder, as the program creates it.
    std::unique_ptr<TfrmPrincipal> new_window();
    // The stand-in synchronizers running.
    static int running();
    // Whether the stand-in has been started since the last forget_start().
    bool started() const;
    void forget_start() const;
    // Where the stand-in reports how it was started.
    std::filesystem::path started_report() const;
    // Lets the window's events run until `condition` holds; false when it does
    // not within `limit`.
    static bool within(std::chrono::milliseconds limit, const std::function<bool()>& condition);
    // FormCreate, then the stand-in's start a second later.
    void start(TfrmPrincipal& w);

    QApplication& qt;
    testing_support::TempFolder tmp;
    std::filesystem::path folder;          // "<tmp>/Loja Sincronização"
    std::filesystem::path synchronizer;    // the stand-in, "<folder>/QuilmoraAPI" (".exe" on Windows)
    testing_support::ManualClock clock;
};

}  // namespace quilmora::guardian::ui
