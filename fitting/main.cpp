/*
 * Hands the arguments after the program name to RunFitting and returns its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "fitting/command_line.h"

int main(int argc, char** argv) {
    return fitting::RunFitting(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
