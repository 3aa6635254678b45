// A host program that loads a title set; the unused variable is on purpose: the host's own
// warnings stay warnings.
#include <zerlin/zerlin.h>

int main(int argc, char** argv)
{
    int unused = 0;
    ZERLIN::CVTSInfo info;
    return argc > 1 && info.LoadFromFile(argv[1], ZERLIN::CVTSInfo::LOAD_ALL) ? 0 : 1;
}
