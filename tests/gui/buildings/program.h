#pragma once
// The program with run base "site" open: runs 1 and 2 (SO2), each with a run file, plant PL1
// in the plant base, and the program folder a test may fill with stand-ins.

#include "../programfixture.h"

class Program : public ProgramFixture
{
public:
    enum Node { kControl, kSources, kBuildings, kReceptors };

    Program()
        : ProgramFixture([](RunBase& base) {
              addRun(base, "    1", "SO2");
              addRun(base, "    2", "SO2");
              exec(base, {"UPDATE cotab SET RUNFILE = 'runs\\r' || trim(RUNID) || '.inp', PLANT = 'PL1'",
                          "INSERT INTO plant.plant (ID, name) VALUES ('PL1', 'Plant 1')"});
          })
    {
    }
};
