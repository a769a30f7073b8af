/*
 * Runs postcast in the current directory and returns its exit code.
 */
#include "postcast.h"

#include <filesystem>

int main()
{
    return postcast::run(std::filesystem::current_path());
}
