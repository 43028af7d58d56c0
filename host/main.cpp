/*
 * Passes the process arguments to runQuorvane and returns its result.
 */
#include "core/shell/app_main.h"

int main(int argc, char** argv)
{
    return runQuorvane(argc, argv);
}
