// A library named like the BPIPPRM library but without its function.

extern "C" int NOTBPIPPRM()
{
    return 0;
}
