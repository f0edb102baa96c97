// use_fresh_save: points the save and the session at a test app's empty user
// folder, with the real file layer and clock, so each test starts from a new
// player.
#pragma once

#include "platform/testing/test_app.h"
#include "services/save.h"
#include "services/session.h"

inline void use_fresh_save(TestApp& app) {
    Save::set_files(nullptr);
    Save::set_clock(nullptr);
    Save::set_folder(app.user_dir());
    Session::reset();
}
