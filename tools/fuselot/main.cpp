/*
 * Runs the merge in the current folder and returns its exit code.
 */
#include "fuselot.h"

#include <filesystem>

int main()
{
    return fuselot::run(std::filesystem::current_path());
}
