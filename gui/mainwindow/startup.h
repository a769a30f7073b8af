#pragma once
// The program's long-lived forms, created in start-up order.

#include <memory>

class MainWindow;

// Creates the main window (shown at once, so it is visible while the rest are made), the
// start page, the splash screen and the long-lived pages and windows of the subsystems,
// each owned by the main window and embedded in it where it is a page.
std::unique_ptr<MainWindow> createApplicationForms();
