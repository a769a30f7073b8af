#include "sievekit.h"

#include <filesystem>

int main()
{
    return sievekit::run(std::filesystem::current_path());
}
