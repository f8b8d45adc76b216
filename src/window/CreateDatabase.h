#pragma once

#include "database/ScheduleDatabase.h"
#include "settings/EnvSlots.h"

class QLineEdit;
class QWidget;

/// "作成": a new, empty schedule database where the database path of the
/// settings says, a file or a database on a server, with every message the
/// user reads about it over parent; the path box takes the focus when the
/// path is what to mend.
namespace CreateDatabase {

/// Creates the database at the path as env.ini will store it (the path in
/// the settings is put in that form first); the path must not be empty.
void create(EnvSlots &settings, QWidget *parent, QLineEdit *pathBox);

/// The create on a server, run off the window's thread with a progress
/// box over parent that can stop it; the password box is asked on the
/// window's thread (ServerCreate.cpp).
ScheduleDatabase::Result onServer(const ScheduleDatabase::Place &where,
                                  const ScheduleDatabase::PasswordSource &askPassword, QWidget *parent);

/// Whether a create on a server that could not be stopped still waits in
/// a call no cancel reaches: the program then ends without waiting for
/// it, nor for the clean-up at exit that might wait on what it holds.
bool serverWorkLeftRunning();

} // namespace CreateDatabase
