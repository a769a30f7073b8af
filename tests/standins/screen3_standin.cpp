// Stand-in of the public SCREEN3 (13043). It asks SCREEN3's questions on standard output in
// SCREEN3's order, takes the answers from standard input the way SCREEN3 reads them (a
// letter, a whole line, or list-directed numbers that skip blank lines), asks again where
// SCREEN3 asks again, echoes each answer it takes to SCREEN.DAT and writes SCREEN.OUT with
// SCREEN3's tables (rows 1X,F7.0,2X,G11.4,...), the maximum of each table and the summary.
// Answers that run out end as a Fortran end-of-file error with exit code 2. Concentrations
// come from a plain Gaussian formula, not from SCREEN3's physics. Switches: standincommon.h.

#include "standincommon.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>

namespace {

// A Fortran runtime error: the program ends with exit code 2.
struct FortranError
{
    // Text after "Fortran runtime error: " on standard error. An empty text marks the other kind
    // of stop, a fatal set-up message, which main turns into exit code 0 instead of 2.
    std::string text;
};

// Fortran Fw.d. The # flag keeps the decimal point when there are no decimals, so 50 with width 7
// and 0 decimals gives "    50.". A value too wide for its field becomes a row of asterisks, as
// Fortran prints it, so the columns stay aligned.
std::string fixed(double value, int width, int decimals)
{
    char text[64];
    // A number longer than the buffer is cut by snprintf, but what is left is still wider than the
    // fields used here, so it ends as asterisks too.
    std::snprintf(text, sizeof text, "%#*.*f", width, decimals, value);
    const std::string result = text;
    return int(result.size()) > width ? std::string(std::size_t(width), '*') : result;
}

// Fortran G11.4: F7.x and four blanks from 0.1 to 10000, else E11.4 (0.dddd E+ee).
std::string g11(double value)
{
    // The value is first rounded to four significant digits, because the choice between the two
    // forms depends on the rounded value: 9999.6 becomes 1.000e+04 and so takes the E form.
    char text[32];
    std::snprintf(text, sizeof text, "%.3e", value);
    const std::string mantissa = text;
    // Fortran's mantissa lies between 0.1 and 1, so its exponent is one more than that of printf:
    // 1.234e-01 gives 0. Zero is given exponent 1 and prints as "  0.000" and four blanks.
    const int exponent = value == 0 ? 1 : std::atoi(mantissa.c_str() + mantissa.find('e') + 1) + 1;
    if (exponent >= 0 && exponent <= 4) {
        // Exponent 0 leaves four decimals and exponent 4 none, so four digits show in both cases:
        // 0.1234 prints as " 0.1234" and 1234 as "  1234.", each followed by the four blanks.
        return fixed(value, 7, 4 - exponent) + "    ";
    }
    // Skips a minus sign, then takes the leading digit and the three after the decimal point. For
    // 123456 the mantissa 1.235e+05 gives the digits 1235 and exponent 6, printed as "
    // 0.1235E+06".
    const std::size_t first = mantissa.find_first_of("123456789");
    std::string digits = mantissa.substr(first, 1) + mantissa.substr(first + 2, 3);
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "E%c%02d", exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    const std::string result = (value < 0 ? "-0." : "0.") + digits + exponentText;
    // Pads on the left to 11 columns. The min keeps the unsigned subtraction from wrapping should
    // the text be longer than that.
    return std::string(11 - std::min<std::size_t>(11, result.size()), ' ') + result;
}

// SCREEN3's standard input and its prompts on standard output.
class Dialogue
{
public:
    // The echo stream is held by reference, so it has to outlive the dialogue.
    explicit Dialogue(std::ofstream& echo)
        : echo(echo)
    {
    }

    // Adds the one leading blank of a list-directed Fortran line; sayRaw is for texts that already
    // carry their own leading blanks.
    void say(const std::string& line) { std::cout << " " << line << "\n"; }
    void sayRaw(const std::string& line) { std::cout << line << "\n"; }
    // Flushed line by line, so SCREEN.DAT holds each answer as soon as it has been echoed, also
    // when a later question finds no more input.
    void echoLine(const std::string& line) { echo << line << "\n" << std::flush; }

    // A whole line (a character read).
    std::string line()
    {
        // The other readers all get their input here, so this is the single place where answers
        // that run out end the run. It is also what ends the endless question loops below when the
        // input stops.
        std::string text;
        if (!std::getline(std::cin, text)) {
            std::cout << std::flush;
            throw FortranError{"End of file"};
        }
        // Input with Windows line ends would otherwise leave a carriage return in titles and
        // option texts.
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        return text;
    }

    // The first letter of a line: Y or N (either case), or nothing for any other answer.
    std::optional<char> yesNo()
    {
        // The first column alone counts: "yes" is taken as Y, while " Y" with a leading blank is
        // no answer and the question is put again.
        const std::string text = line();
        const char letter = text.empty() ? ' ' : char(std::toupper(static_cast<unsigned char>(text[0])));
        if (letter == 'Y' || letter == 'N') {
            // The echo keeps the letter as it was typed, while the caller gets it in upper case.
            // An answer that is not taken is not echoed.
            echoLine(std::string(1, text[0]));
            return letter;
        }
        return std::nullopt;
    }

    // Asks a yes/no question until it is answered with Y or N.
    bool askYesNo(const std::vector<std::string>& prompt)
    {
        // The whole prompt is repeated for each attempt. There is no limit on the attempts; the
        // loop ends with Y or N, or with the end-of-file error thrown by line().
        for (;;) {
            for (const std::string& text : prompt) {
                say(text);
            }
            if (const std::optional<char> answer = yesNo()) {
                return *answer == 'Y';
            }
        }
    }

    // List-directed numbers: blank lines are passed over, the rest of the last line is
    // dropped. Nothing when a value is no number (SCREEN3 then asks again), or a runtime
    // error where SCREEN3 has no second chance.
    std::optional<std::vector<double>> numbers(std::size_t count, bool isInteger, bool canAskAgain)
    {
        // Values may be spread over several lines. For two numbers, "100,200 300" gives 100 and
        // 200 and drops the 300, while "100", a blank line and "200" give the same pair.
        std::vector<double> values;
        while (values.size() < count) {
            std::string text = line();
            // Commas separate values just as blanks do.
            std::replace(text.begin(), text.end(), ',', ' ');
            for (const std::string& word : standin::words(text)) {
                if (values.size() == count) {
                    break;
                }
                const std::optional<double> value = number(word, isInteger);
                if (!value) {
                    // Values already read in this call are given up as well, so the caller has to
                    // ask for the complete set again.
                    if (canAskAgain) {
                        return std::nullopt;
                    }
                    // Callers that pass canAskAgain as false can rely on getting a value, since a
                    // bad word leaves by this exception. The item number counts from 1.
                    throw FortranError{std::string("Bad ") + (isInteger ? "integer" : "real number")
                                       + " in item " + std::to_string(values.size() + 1)
                                       + " of list input"};
                }
                values.push_back(*value);
            }
        }
        return values;
    }

    // Asks for numbers until they can be read.
    std::vector<double> askNumbers(const std::vector<std::string>& prompt, std::size_t count = 1,
                                   bool isInteger = false)
    {
        // Repeats the prompt until numbers() could read the full count, so the result holds
        // exactly count values.
        for (;;) {
            for (const std::string& text : prompt) {
                say(text);
            }
            if (const auto values = numbers(count, isInteger, true)) {
                return *values;
            }
        }
    }
    double askNumber(const std::string& prompt) { return askNumbers({prompt})[0]; }

    // Judges one word; nothing is returned when it is not a number of the wanted kind. It is
    // static because askUrban and askVelocity use it on words they have cut out of a line
    // themselves.
    static std::optional<double> number(std::string word, bool isInteger)
    {
        if (isInteger) {
            // Integers may have signs and digits and need at least one digit. A decimal point is
            // refused, so "1.5" is no integer.
            const bool isDigits = word.find_first_not_of("+-0123456789") == std::string::npos
                                  && word.find_first_of("0123456789") != std::string::npos;
            return isDigits ? std::optional<double>(std::atof(word.c_str())) : std::nullopt;
        }
        // Fortran writes double precision exponents with D, which strtod does not know: "1.5D3"
        // becomes "1.5e3" and is read as 1500.
        std::replace(word.begin(), word.end(), 'd', 'e');
        std::replace(word.begin(), word.end(), 'D', 'e');
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        // The whole word has to be used up, so "12abc" is refused. The excluded letters keep out
        // what strtod accepts beyond plain decimal numbers: hexadecimal values such as 0x10, and
        // the words inf and nan.
        const bool isNumber = end != word.c_str() && *end == '\0'
                              && word.find_first_of("0123456789") != std::string::npos
                              && word.find_first_of("xXnNiI") == std::string::npos;
        return isNumber ? std::optional<double>(value) : std::nullopt;
    }

private:
    // Not owned; main opens the stream before the dialogue and closes it after the run.
    std::ofstream& echo;
};

// Shared by the four source types, which all ask for the receptor height as the last item of their
// list.
const char* const kReceptorPrompt = "ENTER RECEPTOR HEIGHT ABOVE GROUND (FOR FLAGPOLE RECEPTOR) (M): ";

// The form in which real answers are echoed to SCREEN.DAT: a blank and then G11.4.
std::string echoNumber(double value)
{
    return " " + g11(value);
}

// What the run keeps of its answers, and its results for the summary.
struct Screen
{
    // P, F, A or V, set by askSourceLine once a line has been accepted.
    char type = 'P';
    // Changes the text of the inputs block and the echoed source line; it has no effect on the
    // concentrations.
    bool isBrode = false;
    bool isSchulmanScire = false;
    // Metres. A value of exactly 10 selects the regulatory wording and the U10M column heading;
    // the concentration formula does not use it.
    double anemometer = 10;
    // The emission is in g/s, but for an area in g/(s m2). The height is the release height used
    // throughout; for a flare it is computed from stackHeight and heat rather than asked for.
    double emission = 0, height = 0, stackHeight = 0, diameter = 0, velocity = 0;
    // The two temperatures and the receptor height are asked for and echoed because the dialogue
    // needs them; no result depends on them.
    double gasTemperature = 293, airTemperature = 293, heat = 0, receptorHeight = 0;
    // The sides belong to an area source, lateral and vertical to a volume source. For other
    // sources they stay zero, which leaves the plume widths in concentration() unchanged.
    double longSide = 0, shortSide = 0, lateral = 0, vertical = 0;
    bool isRural = true;
    // Zero means no building. After askBuilding the smaller side is in minSide, whatever order the
    // two were entered in.
    double buildingHeight = 0, minSide = 0, maxSide = 0;
    // While true, all distances use terrain height 0 and no terrain summary is written. It stays
    // true for area sources, which are not asked about terrain.
    bool isFlat = true;
    // Set when the user declines to go on after the complex terrain part; the run then goes
    // straight to the summary.
    bool stopsAfterComplex = false;
    int stability = 0; // 0: all classes
    // Zero in one of these maxima means that the calculation gave no result, and the summary
    // leaves out its line.
    double maxSimple = 0, maxSimpleDistance = 0, maxSimpleTerrain = 0;
    double maxComplex = 0, maxComplexDistance = 0, maxComplexTerrain = 0;
    double fumigation = 0, fumigationDistance = 0;
    std::vector<double> cavity;                       // concentration, length pairs
    // A farthest distance of 0 marks a single discrete distance, which is printed as "--" in the
    // summary of terrain heights.
    std::vector<std::array<double, 3>> terrainRanges; // height, nearest and farthest distance

    bool isArea() const { return type == 'A'; }
    bool isPointLike() const { return type == 'P' || type == 'F'; }
    // All three dimensions have to be above zero; one zero answer therefore switches off both the
    // cavity part and the downwash mark in the rows.
    bool hasBuilding() const { return buildingHeight > 0 && minSide > 0 && maxSide > 0; }

    // A one-hour concentration (micrograms per cubic metre) at a distance.
    double concentration(double distance, double terrain) const
    {
        // Both widths grow with distance. The added 1 keeps them above zero at distance 0, so the
        // division below stays defined.
        const double sigmaY = 0.08 * distance + lateral + 1;
        const double sigmaZ = 0.06 * distance + vertical + 1;
        // The plume rises 10 times the root of velocity plus 1 above the release height, less the
        // terrain, but stays at least 0.5 m up.
        const double plume = std::max(height + 10 * std::sqrt(velocity + 1) - terrain, 0.5);
        // An area emission is given per square metre and is multiplied by the area here. The
        // factor 1e6 below turns grams into micrograms. Example: 1 g/s at 50 m height and velocity
        // 0, flat terrain, 1000 m away: widths 81 and 61, plume height 60, result about 13.2.
        const double rate = isArea() ? emission * longSide * shortSide : emission;
        const double wind = 3;
        return 1e6 * rate / (M_PI * sigmaY * sigmaZ * wind)
               * std::exp(-0.5 * std::pow(plume / sigmaZ, 2));
    }
};

// One complete SCREEN3 session. The ask functions fill s and the write functions print from it, so
// their order matters twice: it is the order in which answers are expected on standard input, and
// later parts use what earlier ones stored. Results add up in s, so an object serves for one run.
class Screen3Run
{
public:
    Screen3Run(Dialogue& dialogue, std::ofstream& out)
        : io(dialogue)
        , out(out)
    {
    }

    void run();

private:
    // How SCREEN3 refuses a source value: it starts the source's questions over.
    enum class Refusal
    {
        Negative,
        NotPositive,
        FlowOrVelocity,
        AreaSides
    };
    // One entry of a source's list of questions: what to ask, where in Screen the answer goes, and
    // which values are refused.
    struct Question
    {
        const char* prompt;
        // Null for FlowOrVelocity and AreaSides, whose own functions ask and store; askSource must
        // not follow the pointer for those two.
        double Screen::*value;
        Refusal refusal;
    };
    void askSource(const std::vector<Question>& questions);
    void askVelocity();
    bool askAreaSides();
    void askSourceLine();
    void askPoint();
    void askFlare();
    void askArea();
    void askVolume();
    bool askUrban();
    void askBuilding();
    void askComplexTerrain();
    void askMeteorology();
    void automatedDistances();
    void discreteDistances();
    void cavityQuestions();
    void fumigationQuestions();
    void writeInputs(const std::string& kind);
    void writeTerrainRanges();
    void writeSummary();
    void writeHeader();
    double askTerrainHeight(bool isAutomated, double lowest);
    std::string row(double distance, double concentration) const;
    void startTable(double terrain, const std::string& kind);
    void keepMaximum(double concentration, double distance, double terrain);
    Dialogue& io;
    std::ofstream& out;
    Screen s;
    // At most 79 characters. The padding in run and writeHeader subtracts its length from 79 in
    // unsigned arithmetic, which would wrap for a longer title.
    std::string title;
};

void Screen3Run::run()
{
    io.say(" ******  SCREEN3 MODEL  ******");
    io.say(" **** VERSION DATED 13043 ****");
    io.say(" ");
    io.say("ENTER TITLE FOR THIS RUN (UP TO 79 CHARACTERS):");
    // Cut to 79 characters first, so that the padding of the echoed line below cannot become
    // negative.
    title = io.line().substr(0, 79);
    io.echoLine(title + std::string(79 - title.size(), ' '));
    askSourceLine();
    // False after the user stopped behind the complex terrain part. The distance, cavity and
    // fumigation questions are then not asked at all, so the input must not hold answers for them.
    if (!s.stopsAfterComplex) {
        if (s.type != 'A') {
            s.isFlat = !io.askYesNo(
                {"USE SIMPLE TERRAIN SCREEN WITH TERRAIN ABOVE STACK BASE?", "ENTER Y OR N:"});
        }
        // A fixed text: the fluxes are the same for each source and are not calculated from the
        // answers.
        out << "\n BUOY. FLUX =    1.000 M**4/S**3;  MOM. FLUX =    1.000 M**4/S**2.\n\n";
        askMeteorology();
        if (io.askYesNo({"USE AUTOMATED DISTANCE ARRAY? ENTER Y OR N:"})) {
            automatedDistances();
        }
        io.say(" ");
        if (io.askYesNo({"USE DISCRETE DISTANCES?  ENTER Y OR N: "})) {
            discreteDistances();
        }
        // Comes after both distance parts, because each of them adds its entries to the list
        // printed here.
        writeTerrainRanges();
        cavityQuestions();
        // Has to follow the distance parts, since the fumigation value is derived from the simple
        // terrain maximum they found.
        fumigationQuestions();
    }
    writeSummary();
    // The answer makes no difference, but it is still required: without it the run ends with the
    // end-of-file error. The summary has already been written by then.
    io.askYesNo({"DO YOU WANT TO PRINT A HARDCOPY OF THE RESULTS?  ENTER Y OR N:"});
    io.sayRaw(" THE RESULTS OF THIS RUN ARE IN FILE, \"SCREEN.OUT  \".");
}

void Screen3Run::askSourceLine()
{
    for (;;) {
        io.sayRaw(" ENTER SOURCE TYPE: P    FOR POINT  ");
        io.sayRaw("                    F    FOR FLARE  ");
        io.sayRaw("                    A    FOR AREA   ");
        io.sayRaw("                    V    FOR VOLUME ");
        io.say("   ALSO ENTER ANY OF THE FOLLOWING OPTIONS ON THE SAME LINE:");
        io.say("     N    - TO USE THE NON-REGULATORY BUT CONSERVATIVE BRODE 2");
        io.say("            MIXING HEIGHT OPTION,");
        io.say("     nn.n - TO USE AN ANEMOMETER HEIGHT OTHER THAN THE REGULATORY");
        io.say("            (DEFAULT) 10 METER HEIGHT.");
        io.say("     SS   - TO USE A NON-REGULATORY CAVITY CALCULATION ALTERNATIVE");
        io.say("  Example - PN 7.0 SS (entry for a point source)");
        io.say(" ENTER SOURCE TYPE AND ANY OF THE ABOVE OPTIONS:");
        // Columns beyond 50 are ignored, and upper case makes the options independent of how they
        // were typed.
        std::string text = standin::upperText(io.line().substr(0, 50));
        // Without a decimal point the end of the text stands in for it, so trailing blanks would
        // raise each digit by a power of ten.
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        // SCREEN3 takes every digit of the line into the anemometer height, placed by the
        // last decimal point (or by the end of the line when there is none).
        const std::size_t point = text.rfind('.') == std::string::npos ? text.size() : text.rfind('.');
        // In "PN 7.0 SS" the point is at index 4: the 7 at index 3 has offset 1 and counts 7 times
        // 1, the 0 behind the point counts tenths, giving 7. In "P 10" the end at index 4 acts as
        // the point, and 1 times 10 plus 0 gives 10.
        double anemometer = 0;
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (std::isdigit(static_cast<unsigned char>(text[k]))) {
                // Digits left of the point start at power 0, hence the 1 taken off there; the
                // first digit to its right has offset -1 and counts tenths.
                const long offset = long(point) - long(k);
                anemometer += (text[k] - '0') * std::pow(10.0, offset > 0 ? offset - 1 : offset);
            }
        }
        // A line without digits, or with zeros alone, means the default height of 10 m.
        s.anemometer = anemometer > 0.0001 ? anemometer : 10.0;
        // The options are searched for in the whole line, so their order and the blanks between
        // them do not matter.
        s.isBrode = text.find('N') != std::string::npos;
        s.isSchulmanScire = text.find("SS") != std::string::npos;
        const char type = text.empty() ? ' ' : text[0];
        // The type has to stand in the first column. A line with DEP directly after the letter,
        // such as "PDEP", is refused, and so is an empty line, which arrives here as a blank.
        const bool isType = std::string("PFAV").find(type) != std::string::npos && type != '\0'
                            && (text.size() < 4 || text.compare(1, 3, "DEP") != 0);
        // Echoed before the line is judged, so SCREEN.DAT also holds the source lines that were
        // refused.
        io.echoLine(std::string(1, type) + "    " + (s.isBrode ? "N" : " ") + " "
                    + fixed(s.anemometer, 8, 1) + " " + (s.isSchulmanScire ? "SS" : ""));
        if (isType) {
            // The type is stored once it is accepted; the anemometer height and options above are
            // simply overwritten by the next attempt.
            s.type = type;
            break;
        }
    }
    switch (s.type) {
    case 'P':
        askPoint();
        break;
    case 'F':
        askFlare();
        break;
    case 'A':
        askArea();
        break;
    default:
        askVolume();
        break;
    }
}

bool Screen3Run::askUrban()
{
    for (;;) {
        io.say("ENTER URBAN/RURAL OPTION (U=URBAN, R=RURAL): ");
        // First read as an integer of 20 columns (blanks are 0), then by its first letter.
        const std::string text = io.line();
        // More than one word in these columns cannot be read as one integer, and the answer is
        // then judged by its first letter.
        const std::vector<std::string> words = standin::words(text.substr(0, 20));
        const std::optional<double> option =
            words.size() > 1 ? std::nullopt : Dialogue::number(words.empty() ? "0" : words[0], true);
        // "RURAL" is no integer and counts by its R. "1.5" is none either, because of its point,
        // and counts by its first character 1 as urban.
        char letter = text.empty() ? ' ' : char(std::toupper(static_cast<unsigned char>(text[0])));
        if (option) {
            // An option read as a number is echoed before it is judged.
            io.echoLine("           " + std::to_string(int(*option)));
            // A number replaces the letter: 1 is urban, 2 is rural, and any other becomes a blank
            // that makes the loop ask again. An empty line is read as 0 and so ends up here too.
            letter = *option == 1 ? 'U' : *option == 2 ? 'R' : ' ';
        }
        if (letter == '1' || letter == 'U' || letter == '2' || letter == 'R') {
            s.isRural = letter == '2' || letter == 'R';
            // A numeric answer has already been echoed above, so the letter is written just for
            // the others.
            if (!option) {
                io.echoLine(s.isRural ? "R" : "U");
            }
            return s.isRural;
        }
    }
}

// Works through the list in order. One refused value sends the user back to the first question of
// the list, so the answers already given have to be entered again.
void Screen3Run::askSource(const std::vector<Question>& questions)
{
    for (;;) {
        bool isRefused = false;
        for (const Question& question : questions) {
            // askVelocity repeats its own question until it can use the answer, so there is
            // nothing to refuse here.
            if (question.refusal == Refusal::FlowOrVelocity) {
                askVelocity();
                continue;
            }
            if (question.refusal == Refusal::AreaSides) {
                isRefused = !askAreaSides();
            } else {
                // The answer is stored and echoed before it is judged. A refused value is replaced
                // in the next round, but its echo stays in SCREEN.DAT.
                double& value = s.*question.value;
                value = io.askNumber(question.prompt);
                io.echoLine(echoNumber(value));
                // Zero passes for a Negative question and is refused for a NotPositive one such as
                // the emission rate.
                isRefused = question.refusal == Refusal::NotPositive ? value <= 0 : value < 0;
            }
            if (isRefused) {
                io.say("YOU HAVE ENTERED AN UNACCEPTABLE VALUE.  START OVER.");
                break;
            }
        }
        if (!isRefused) {
            return;
        }
    }
}

// Turns any of the three forms of answer into a velocity in m/s. It needs s.diameter, so the
// diameter has to come earlier in the list of questions.
void Screen3Run::askVelocity()
{
    for (;;) {
        io.say("ENTER STACK GAS EXIT VELOCITY OR FLOW RATE:");
        io.sayRaw(" OPTION 1 : EXIT VELOCITY (M/S):");
        io.sayRaw("  DEFAULT - ENTER NUMBER ONLY   ");
        io.sayRaw(" OPTION 2 : VOLUME FLOW RATE (M**3/S):");
        io.sayRaw("            EXAMPLE \"VM=20.00\"      ");
        io.sayRaw(" OPTION 3 : VOLUME FLOW RATE (ACFM):");
        io.sayRaw("            EXAMPLE \"VF=1000.00\"     ");
        const std::string text = standin::upperText(io.line());
        const bool isFlow = text.rfind("VM=", 0) == 0 || text.rfind("VF=", 0) == 0;
        const std::vector<std::string> words = standin::words(isFlow ? text.substr(3) : text);
        // An empty answer counts as 0, while a word that is no number leads to the message below
        // and a new attempt.
        const std::optional<double> value = words.empty() ? 0.0 : Dialogue::number(words[0], false);
        if (value && words.size() <= 1) {
            // This is pi times the diameter squared, four times the cross-section, which is why
            // the flow is multiplied by 4: VM=20 with a diameter of 2 m gives 80 / 12.57, about
            // 6.37 m/s.
            const double section = M_PI * s.diameter * s.diameter;
            // VF is in cubic feet per minute: 0.3048 cubed makes it cubic metres, and the factor 4
            // over 60 seconds is the 15 in the divisor. VF=1000 with a diameter of 1 m gives 28.32
            // / 47.12, about 0.60 m/s.
            s.velocity = text.rfind("VF=", 0) == 0 ? std::pow(0.3048, 3) * *value / (15 * section)
                         : isFlow                  ? 4 * *value / section
                                                   : *value;
            // A flow is echoed as entered, in upper case, and not as the velocity it was turned
            // into.
            io.echoLine(isFlow ? text : echoNumber(s.velocity));
            return;
        }
        io.sayRaw("               *************************************");
        io.sayRaw("               *  THE OPTION CAN NOT BE PROCESSED  *");
        io.sayRaw("               *    PLEASE RE-ENTER YOUR OPTION    *");
        io.sayRaw("               *************************************");
    }
}

// The sides of an area, asked again while one is more than ten times the other; false when
// SCREEN3 refuses one.
bool Screen3Run::askAreaSides()
{
    for (;;) {
        s.longSide = io.askNumber("ENTER LENGTH OF LARGER SIDE FOR AREA (M):");
        io.echoLine(echoNumber(s.longSide));
        // Returning false makes askSource print the refusal and start again at the emission rate;
        // a poor ratio further down repeats just the two sides.
        if (s.longSide <= 0) {
            return false;
        }
        s.shortSide = io.askNumber("ENTER LENGTH OF SMALLER SIDE FOR AREA (M):");
        io.echoLine(echoNumber(s.shortSide));
        if (s.shortSide <= 0) {
            return false;
        }
        // Swapped after the echo, so SCREEN.DAT keeps the order of entry while the ratio below is
        // always at least 1.
        if (s.longSide < s.shortSide) {
            std::swap(s.longSide, s.shortSide);
        }
        // Both sides are above zero here, so the division is defined. 100 by 10 is accepted; 100
        // by 5 has a ratio of 20 and is asked again.
        if (s.longSide / s.shortSide <= 10) {
            return true;
        }
        io.say("ASPECT RATIO EXCEEDS 10.  SUBDIVIDE AREA AND ENTER DIMENSIONS AGAIN!");
    }
}

void Screen3Run::askPoint()
{
    // The order is fixed by the dialogue, and the diameter has to stand before the velocity, which
    // may be calculated from it.
    askSource({{"ENTER EMISSION RATE (G/S): ", &Screen::emission, Refusal::NotPositive},
               {"ENTER STACK HEIGHT (M): ", &Screen::height, Refusal::Negative},
               {"ENTER STACK INSIDE DIAMETER (M): ", &Screen::diameter, Refusal::Negative},
               {"", nullptr, Refusal::FlowOrVelocity},
               {"ENTER STACK GAS EXIT TEMPERATURE (K): ", &Screen::gasTemperature, Refusal::Negative},
               {"ENTER AMBIENT AIR TEMPERATURE (USE 293 FOR DEFAULT) (K): ", &Screen::airTemperature,
                Refusal::Negative},
               {kReceptorPrompt, &Screen::receptorHeight, Refusal::Negative}});
    askUrban();
    askBuilding();
    askComplexTerrain();
    // The complex terrain part has written its own inputs block; the one for simple terrain is
    // needed just when the run goes on.
    if (!s.stopsAfterComplex) {
        writeInputs("POINT");
    }
}

void Screen3Run::askFlare()
{
    askSource({{"ENTER EMISSION RATE (G/S): ", &Screen::emission, Refusal::NotPositive},
               {"ENTER FLARE STACK HEIGHT (M): ", &Screen::stackHeight, Refusal::Negative},
               {"ENTER TOTAL HEAT RELEASE RATE (CAL/S):", &Screen::heat, Refusal::Negative},
               {kReceptorPrompt, &Screen::receptorHeight, Refusal::Negative}});
    askUrban();
    // The flame lifts the release: SCREEN3's effective height, in single precision.
    s.height = float(s.stackHeight) + 4.56e-3f * std::pow(float(s.heat), 0.478f);
    // A flare is not asked for a velocity; this fixed value gives its plume a rise of 10 times the
    // root of 21, about 46 m, in the formula.
    s.velocity = 20;
    std::cout << " EFFECTIVE RELEASE HEIGHT = " << s.height << "\n";
    // The effective height has to be set before the terrain questions, which compare each terrain
    // height with it.
    askBuilding();
    askComplexTerrain();
    if (!s.stopsAfterComplex) {
        writeInputs("FLARE");
    }
}

void Screen3Run::askArea()
{
    askSource({{"ENTER EMISSION RATE (G/(S-M**2)): ", &Screen::emission, Refusal::NotPositive},
               {"ENTER SOURCE RELEASE HEIGHT (M): ", &Screen::height, Refusal::Negative},
               {"", nullptr, Refusal::AreaSides},
               {kReceptorPrompt, &Screen::receptorHeight, Refusal::Negative}});
    askUrban();
    // The direction is asked for when the search is declined. It is echoed and has no influence on
    // the results.
    if (!io.askYesNo({"SEARCH THROUGH RANGE OF DIRECTIONS TO FIND THE MAXIMUM? ", "ENTER Y OR N:"})) {
        const double angle = io.askNumber(
            "ENTER DIRECTION RELATIVE TO THE DIRECTION PERPENDICULAR TO THE SMALLER SIDE: ");
        io.echoLine(echoNumber(angle));
    }
    // Area and volume sources have no building or complex terrain questions, so their inputs block
    // is written right away.
    writeInputs("AREA");
}

void Screen3Run::askVolume()
{
    askSource(
        {{"ENTER EMISSION RATE (G/S): ", &Screen::emission, Refusal::NotPositive},
         {"ENTER SOURCE RELEASE HEIGHT (M): ", &Screen::height, Refusal::Negative},
         {"ENTER INITIAL LATERAL DIMENSION OF VOLUME SOURCE (M):", &Screen::lateral, Refusal::Negative},
         {"ENTER INITIAL VERTICAL DIMENSION OF VOLUME SOURCE (M):", &Screen::vertical,
          Refusal::Negative},
         {kReceptorPrompt, &Screen::receptorHeight, Refusal::Negative}});
    askUrban();
    writeInputs("VOLUME");
}

void Screen3Run::askBuilding()
{
    if (!io.askYesNo({"CONSIDER BUILDING DOWNWASH IN CALCS?  ENTER Y OR N:"})) {
        // The dimensions keep their zeros, and hasBuilding() then reports no building.
        return;
    }
    s.buildingHeight = io.askNumber("ENTER BUILDING HEIGHT (M):");
    io.echoLine(echoNumber(s.buildingHeight));
    s.minSide = io.askNumber("ENTER MINIMUM HORIZ BLDG DIMENSION (M):");
    io.echoLine(echoNumber(s.minSide));
    s.maxSide = io.askNumber("ENTER MAXIMUM HORIZ BLDG DIMENSION (M):");
    io.echoLine(echoNumber(s.maxSide));
    // Swapped after the echo, so the file shows the order of entry and the rest of the run finds
    // the smaller side in minSide.
    if (s.minSide > s.maxSide) {
        std::swap(s.minSide, s.maxSide);
    }
}

void Screen3Run::askComplexTerrain()
{
    if (!io.askYesNo({"USE COMPLEX TERRAIN SCREEN FOR TERRAIN ABOVE STACK HEIGHT?", "ENTER Y OR N:"})) {
        return;
    }
    // Written as soon as the screen is chosen, so the block is there even if the first entry ends
    // the list.
    writeInputs("COMPLEX");
    // The column headings are written with the first accepted entry, so a list without entries
    // leaves no empty table.
    bool hasHeader = false;
    for (;;) {
        io.say(" ");
        const std::vector<double> entry =
            io.askNumbers({"ENTER TERRAIN HEIGHT ABOVE STACK BASE (M), ",
                           "AND DISTANCE TO TERRAIN (M) (ZEROES TO EXIT):"},
                          2);
        const double terrain = entry[0];
        const double distance = entry[1];
        io.echoLine("   " + std::to_string(terrain) + "       " + std::to_string(distance));
        // A zero in either value is on its way to end the list, so the limits below are not
        // applied to it.
        if (terrain != 0 && distance != 0) {
            if (terrain <= s.height) {
                io.say(" TERRAIN HEIGHT IS NOT ABOVE STACK HEIGHT.");
                continue;
            }
            if (distance > 100000) {
                io.say("DISTANCE IS > 100 KM!  TRY AGAIN.");
                continue;
            }
        }
        // Ends the list for anything under 1 that gets this far, so "0 0" ends it and so does "200
        // 0".
        if (distance < 1 || terrain < 1) {
            break;
        }
        if (!hasHeader) {
            out << "                          *VALLEY 24-HR CALCS*   **SIMPLE TERRAIN 24-HR CALCS**\n"
                   "  TERR         MAX 24-HR              PLUME HT             PLUME HT\n"
                   "   HT    DIST    CONC        CONC    ABOVE STK    CONC    ABOVE STK    U10M USTK\n"
                   "  (M)    (M)   (UG/M**3)   (UG/M**3)  BASE (M)  (UG/M**3)  HGT (M)  SC   (M/S)\n"
                   " ----- ------- ----------  ----------  ------   ----------  ------  -- ---- ----\n";
            hasHeader = true;
        }
        // A quarter of the one-hour value stands for the 24-hour one. Passing the release height
        // as terrain leaves just the plume rise in the formula, so the result depends on the
        // distance and not on the terrain height entered.
        const double valley = 0.25 * s.concentration(distance, s.height);
        const std::string line = " " + fixed(terrain, 5, 0) + " " + fixed(distance, 7, 0) + " "
                                 + g11(valley) + "  " + g11(valley) + "  " + fixed(10, 6, 1) + "   "
                                 + g11(0) + "  " + fixed(0, 6, 1) + "   0  0.0  0.0";
        io.sayRaw(line);
        out << line << "\n";
        // On equal values the earlier entry is kept.
        if (valley > s.maxComplex) {
            s.maxComplex = valley;
            s.maxComplexDistance = distance;
            s.maxComplexTerrain = terrain;
        }
    }
    io.say(" ");
    // The answer is turned round: N sets the flag that makes askPoint, askFlare and run leave out
    // the simple terrain parts.
    s.stopsAfterComplex = !io.askYesNo({"COMPLEX TERRAIN CALCULATIONS DONE.",
                                        "CONTINUE WITH SIMPLE TERRAIN CALCULATIONS?  ENTER Y OR N:"});
}

void Screen3Run::askMeteorology()
{
    int choice = 0;
    // Starting from 0 makes the loop ask at least once. A number outside 1 to 3 repeats the
    // question without any message.
    while (choice < 1 || choice > 3) {
        choice = int(io.askNumbers(
            {"ENTER CHOICE OF METEOROLOGY;", "1 - FULL METEOROLOGY (ALL STABILITIES & WIND SPEEDS)",
             "2 - INPUT SINGLE STABILITY CLASS", "3 - INPUT SINGLE STABILITY CLASS AND WIND SPEED"},
            1, true)[0]);
    }
    io.echoLine("           " + std::to_string(choice));
    // Leaves s.stability at 0, which stands for all classes.
    if (choice == 1) {
        out << " *** FULL METEOROLOGY ***\n";
        return;
    }
    for (;;) {
        s.stability = int(io.askNumbers({"ENTER STABILITY CLASS, 1(=A) TO 6(=F):"}, 1, true)[0]);
        if (s.stability >= 1 && s.stability <= 6) {
            break;
        }
        io.say("NOT A VALID STABILITY CLASS! TRY AGAIN.");
    }
    io.echoLine("           " + std::to_string(s.stability));
    out << " *** STABILITY CLASS  " << s.stability << " ONLY ***\n";
    if (choice == 3) {
        // The highest wind speed accepted for each class, A to F; class 4 (D) allows 20 m/s. The
        // index is the class less 1, which the loop above has limited to 1 to 6.
        const double highest[] = {3, 5, 10, 20, 5, 4};
        for (;;) {
            // Checked and echoed, but not stored: the formula and the rows use their own fixed
            // wind speeds.
            const double wind = io.askNumber("ENTER ANEMOMETER HEIGHT WIND SPEED (M/S):");
            if (wind >= 1 && wind <= highest[s.stability - 1]) {
                io.echoLine(echoNumber(wind));
                break;
            }
            io.say("NOT A VALID WIND SPEED!  TRY AGAIN.");
        }
    }
}

// Returns a height between 0 and the release height. In the automated part a height must also not
// be below the previous one, given as lowest; without isAutomated that value is ignored.
double Screen3Run::askTerrainHeight(bool isAutomated, double lowest)
{
    for (;;) {
        double terrain = io.askNumber("ENTER TERRAIN HEIGHT ABOVE STACK BASE (M):");
        if (isAutomated && terrain < lowest) {
            io.say("NEW HEIGHT < PREVIOUS HEIGHT.  TRY AGAIN.");
            continue;
        }
        // A height above the stack is lowered instead of refused: 80 with a release height of 50
        // becomes 50. Since earlier heights were limited in the same way, the lowered one cannot
        // fall below lowest.
        if (terrain > s.height) {
            io.say("TERRAIN HEIGHT > STACK HEIGHT!");
            io.say("  TERRAIN HEIGHT HAS BEEN SET = STACK HEIGHT.");
            terrain = s.height;
        }
        if (terrain < 0) {
            io.say("TERRAIN HEIGHT < 0.0!  TRY AGAIN.");
            continue;
        }
        // The echo shows the height as used, after any lowering.
        io.echoLine(echoNumber(terrain));
        return terrain;
    }
}

// One table line, laid out to match the headings of startTable; a change of width in one needs the
// same change in the other. Distance, concentration, plume height and widths follow the input, the
// wind speeds and mixing height are constants.
std::string Screen3Run::row(double distance, double concentration) const
{
    // With all classes in use the row shows class 4.
    const std::string start = " " + fixed(distance, 7, 0) + "  " + g11(concentration) + "    "
                              + std::to_string(s.stability == 0 ? 4 : s.stability) + "    "
                              + fixed(3, 4, 1) + "   " + fixed(3.5, 4, 1) + " " + fixed(800, 7, 1) + " "
                              + fixed(s.height + 10, 7, 2);
    // Area tables have a direction column in place of the two widths and the downwash mark.
    if (s.isArea()) {
        return start + "    " + fixed(0, 4, 0);
    }
    return start + " " + fixed(0.08 * distance + 1, 7, 2) + " " + fixed(0.06 * distance + 1, 7, 2)
           + "    " + (s.hasBuilding() ? (s.isSchulmanScire ? "SS" : "HS") : "NO");
}

void Screen3Run::startTable(double terrain, const std::string& kind)
{
    // The 8 covers the "*** " and " ***" around the title, so the star lines are as long as the
    // title line: 34 for the 26 characters of "SCREEN AUTOMATED DISTANCES".
    const std::string stars(kind.size() + 8, '*');
    out << "\n " << stars << "\n *** " << kind << " ***\n " << stars << "\n\n";
    out << " *** TERRAIN HEIGHT OF " << fixed(terrain, 5, 0)
        << " M ABOVE STACK BASE USED FOR FOLLOWING DISTANCES ***\n\n";
    const std::string wind = s.anemometer == 10 ? " U10M" : "UHANE";
    if (s.isArea()) {
        out << "   DIST     CONC            " << wind << "   USTK  MIX HT   PLUME  MAX DIR\n"
            << "    (M)   (UG/M**3)   STAB  (M/S)  (M/S)    (M)   HT (M)   (DEG)\n"
            << " -------  ----------  ----  -----  -----  ------  ------  -------\n";
        return;
    }
    out << "   DIST     CONC            " << wind << "   USTK  MIX HT   PLUME   SIGMA   SIGMA\n"
        << "    (M)   (UG/M**3)   STAB  (M/S)  (M/S)    (M)   HT (M)   Y (M)   Z (M)  DWASH\n"
        << " -------  ----------  ----  -----  -----  ------  ------  ------  ------  -----\n";
}

// Keeps the highest value across all automated and discrete distances. The first of equal values
// stays, and a concentration of 0 is not recorded, so maxSimple remains 0 if nothing higher turns
// up.
void Screen3Run::keepMaximum(double concentration, double distance, double terrain)
{
    if (concentration > s.maxSimple) {
        s.maxSimple = concentration;
        s.maxSimpleDistance = distance;
        s.maxSimpleTerrain = terrain;
    }
}

void Screen3Run::automatedDistances()
{
    // The leading 1 is a placeholder for the start of the chosen range; the others are fixed
    // distances in metres.
    static const double distances[] = {
        1,    100,  200,  300,  400,  500,   600,   700,   800,   900,   1000,  1100, 1200,
        1300, 1400, 1500, 1600, 1700, 1800,  1900,  2000,  2100,  2200,  2300,  2400, 2500,
        2600, 2700, 2800, 2900, 3000, 3500,  4000,  4500,  5000,  5500,  6000,  6500, 7000,
        7500, 8000, 8500, 9000, 9500, 10000, 15000, 20000, 25000, 30000, 40000, 50000};
    // False in the first round, which has no earlier height or range to be compared with.
    bool continues = false;
    double lastHeight = 0;
    double lastEnd = 0;
    do {
        const double terrain = s.isFlat ? 0 : askTerrainHeight(continues, lastHeight);
        std::vector<double> range;
        for (;;) {
            range = io.askNumbers({"ENTER MIN AND MAX DISTANCES TO USE (M):"}, 2);
            // Also needed by the 1 percent steps below: from a start of 0 the distance would never
            // grow and the loop would not end.
            range[0] = std::max(range[0], 1.0);
            // A new range may start exactly where the previous one ended, but not before it.
            if (!continues || range[0] >= lastEnd) {
                break;
            }
            io.say(" MIN DISTANCE < PREVIOUS MAX.  RANGES");
            io.say(" SHOULD NOT OVERLAP.  TRY AGAIN. ");
        }
        io.echoLine(" " + fixed(range[0], 8, 2) + "," + fixed(range[1], 8, 2));
        startTable(terrain, "SCREEN AUTOMATED DISTANCES");
        double best = 0;
        double bestDistance = 1;
        for (const double entry : distances) {
            const double distance = entry == 1 ? std::max(1.0, range[0]) : entry;
            // For 150 to 1000 the rows are 150, 200, 300 and so on up to 1000. An entry equal to
            // the minimum is skipped, because the placeholder has already given that row.
            if (entry != 1 && (entry <= range[0] || entry > range[1])) {
                continue;
            }
            const double concentration = s.concentration(distance, terrain);
            out << row(distance, concentration) << "\n";
            io.sayRaw(row(distance, concentration));
            if (concentration > best) {
                best = concentration;
                bestDistance = distance;
            }
        }
        // Looks for a peak between the listed distances in steps of 1 percent. These values are
        // not printed as rows; they can just raise the maximum.
        for (double distance = range[0]; distance <= range[1]; distance *= 1.01) {
            const double concentration = s.concentration(distance, terrain);
            if (concentration > best) {
                best = concentration;
                // The distance is rounded to whole metres for the report, while the concentration
                // is that of the unrounded distance.
                bestDistance = std::round(distance);
            }
        }
        out << "\n MAXIMUM 1-HR CONCENTRATION AT OR BEYOND " << fixed(range[0], 6, 0) << " M:\n"
            << row(bestDistance, best) << "\n";
        keepMaximum(best, bestDistance, terrain);
        s.terrainRanges.push_back({terrain, range[0], range[1]});
        lastHeight = terrain;
        lastEnd = range[1];
        // Flat terrain has one range and no question; otherwise each Y starts a new table with its
        // own height.
        continues = !s.isFlat
                    && io.askYesNo({"CONTINUE SIMPLE TERRAIN AUTOMATED CALCS WITH NEW TERRAIN HEIGHT?",
                                    "ENTER Y OR N:"});
    } while (continues);
    if (!s.isArea()) {
        out << "\n  DWASH=   MEANS NO CALC MADE (CONC = 0.0)\n  DWASH=NO MEANS NO BUILDING DOWNWASH "
               "USED\n";
    }
}

void Screen3Run::discreteDistances()
{
    io.say("TO CEASE, ENTER A DISTANCE OF ZERO (0).");
    do {
        const double terrain = s.isFlat ? 0 : askTerrainHeight(false, 0);
        startTable(terrain, "SCREEN DISCRETE DISTANCES");
        for (;;) {
            const double distance = io.askNumber("ENTER DISTANCE (M) (0 TO EXIT): ");
            // Refused before the echo, so SCREEN.DAT does not get this distance.
            if (distance > 100000) {
                io.say("DISTANCE IS > 100 KM!  TRY AGAIN.");
                continue;
            }
            io.echoLine(echoNumber(distance));
            // Below 1 m the list ends, except that an area source accepts distances between 0 and
            // 1. The closing zero has been echoed by then.
            if (distance < 1 && !(s.isArea() && distance > 0)) {
                break;
            }
            const double concentration = s.concentration(distance, terrain);
            out << row(distance, concentration) << "\n";
            io.sayRaw(row(distance, concentration));
            keepMaximum(concentration, distance, terrain);
            // The 0 as farthest distance marks this entry as a single point.
            s.terrainRanges.push_back({terrain, distance, 0});
        }
    } while (!s.isFlat
             && io.askYesNo(
                 {"CONTINUE SIMPLE TERRAIN DISCRETE CALCS WITH NEW TERRAIN HEIGHT?", "ENTER Y OR N:"}));
    if (!s.isArea()) {
        out << "\n  DWASH=   MEANS NO CALC MADE (CONC = 0.0)\n  DWASH=NO MEANS NO BUILDING DOWNWASH "
               "USED\n";
    }
}

void Screen3Run::cavityQuestions()
{
    if (!s.hasBuilding()) {
        return;
    }
    // Four times the formula's value at three building heights downwind, with the building height
    // taken as terrain.
    const double cavity = 4 * s.concentration(3 * s.buildingHeight, s.buildingHeight);
    if (!s.isSchulmanScire) {
        out << "\n ****************************************\n     *** REGULATORY (Default) ***  \n"
               "    PERFORMING CAVITY CALCULATIONS \n ****************************************\n";
        // Two pairs of concentration and length, one for each side along the flow: sides of 20 and
        // 40 m give lengths of 60 and 120.
        s.cavity = {cavity, 3 * s.minSide, cavity, 3 * s.maxSide};
        return;
    }
    out << "\n ****************************************\n       ***  NON-REGULATORY ***     \n"
           "    PERFORMING CAVITY CALCULATIONS \n   WITH SCHULMAN-SCIRE (1993) MODEL\n"
           " ****************************************\n";
    io.say("Print concentration for all modeled speeds in addition to maximum concentration? ");
    // The first character is echoed whatever it is; the answer is not checked and changes nothing.
    io.echoLine(io.line().substr(0, 1));
    io.say("ENTER x/L (LONGER side ALONG flow) = ");
    // With canAskAgain false a bad number throws, so the optional holds a value whenever this line
    // goes on. The sign of the answer is dropped.
    const double longer = std::abs(io.numbers(1, false, false)->front());
    // The echo is limited to 0.5, but the test below uses the value as entered, so 0.7 counts as
    // outside the building.
    io.echoLine(echoNumber(std::min(longer, 0.5)));
    io.say("x/L (SHORTER side ALONG flow) = ");
    const double shorter = std::abs(io.numbers(1, false, false)->front());
    io.echoLine(echoNumber(std::min(shorter, 0.5)));
    // Both ratios up to 0.5 put the stack within the building's outline; together with a top below
    // the roof it would stand inside.
    if (longer <= 0.5 && shorter <= 0.5 && s.height < s.buildingHeight) {
        io.say("FATAL:  Stack-top was placed INSIDE building:");
        std::cout << " Building Ht = " << s.buildingHeight << "\n Stack-top   = " << s.height << "\n";
        // The empty text tells main to end with exit code 0. The summary is skipped, so SCREEN.OUT
        // stops after the cavity heading.
        throw FortranError{};
    }
    s.cavity = {cavity, 3 * s.minSide, cavity, 3 * s.minSide,
                cavity, 3 * s.maxSide, cavity, 3 * s.maxSide};
}

void Screen3Run::fumigationQuestions()
{
    // The question belongs to rural point and flare sources released at 10 m or higher. In all
    // other cases it is not asked, and the input must not have an answer for it.
    if (!s.isRural || s.height < 10 || !s.isPointLike()) {
        return;
    }
    io.say(" ");
    if (!io.askYesNo({"DO YOU WISH TO MAKE A FUMIGATION CALCULATION? ENTER Y OR N:"})) {
        return;
    }
    // The added 1 keeps the value above zero even without a simple terrain maximum, so the summary
    // prints its line.
    s.fumigation = 0.8 * s.maxSimple + 1;
    s.fumigationDistance = 20 * s.height;
    out << "\n  *** INVERSION BREAK-UP FUMIGATION CALC. ***\n   CONC (UG/M**3)   = " << g11(s.fumigation)
        << "\n   DIST TO MAX (M)  = " << fixed(s.fumigationDistance, 8, 2) << "\n";
    io.say(" ");
    if (io.askYesNo({"CONSIDER SHORELINE FUMIGATION (<=3000M FROM SHORE)?  ENTER Y OR N:"})) {
        // Asked for to complete the dialogue; the distance is echoed and the output always says
        // that no calculation was made.
        const double shore = io.askNumber("ENTER SHORTEST DISTANCE TO SHORELINE (M):");
        io.echoLine(echoNumber(shore));
        out << "\n ***\n  NO SHORELINE FUMIGATION CALCULATION MADE.\n ***\n";
    }
}

void Screen3Run::writeHeader()
{
    // Date and time are constant, so the same answers give the same file on each run.
    out << std::string(70, ' ') << "00/00/00\n"
        << std::string(70, ' ') << "00:00:00\n"
        << "  ***  SCREEN3 MODEL RUN  ***\n  *** VERSION DATED 13043 ***\n\n " << title
        << std::string(79 - title.size(), ' ') << "\n\n";
}

void Screen3Run::writeInputs(const std::string& kind)
{
    writeHeader();
    // COMPLEX names the calculation and not a source, so the source name comes from the type; just
    // point and flare sources reach that part.
    const std::string source = kind == "COMPLEX" ? (s.type == 'P' ? "POINT" : "FLARE") : kind;
    out << (kind == "COMPLEX" ? " COMPLEX" : " SIMPLE") << " TERRAIN INPUTS:\n"
        << "    SOURCE TYPE            = "
        << std::string(12 - std::min<std::size_t>(12, source.size()), ' ') << source << "\n"
        << "    EMISSION RATE (G/S)    = " << g11(s.emission) << "\n"
        << "    URBAN/RURAL OPTION     =        " << (s.isRural ? "RURAL" : "URBAN") << "\n\n"
        << (s.isBrode
                ? " THE NON-REGULATORY BUT CONSERVATIVE BRODE 2 MIXING HEIGHT OPTION WAS SELECTED.\n"
                : " THE REGULATORY (DEFAULT) MIXING HEIGHT OPTION WAS SELECTED.\n");
    if (s.anemometer == 10) {
        out << " THE REGULATORY (DEFAULT) ANEMOMETER HEIGHT OF 10.0 METERS WAS ENTERED.\n\n";
    } else {
        out << " A NON-REGULATORY ANEMOMETER HEIGHT (HANE) OF" << fixed(s.anemometer, 6, 1)
            << " METERS WAS ENTERED.\n\n";
    }
}

void Screen3Run::writeTerrainRanges()
{
    if (s.isFlat) {
        return;
    }
    out << "\n  ********************************************\n"
           "  *  SUMMARY OF TERRAIN HEIGHTS ENTERED FOR  *\n"
           "  *    SIMPLE ELEVATED TERRAIN PROCEDURE     *\n"
           "  ********************************************\n\n"
           "       TERRAIN        DISTANCE RANGE (M)\n"
           "        HT (M)       MINIMUM     MAXIMUM\n"
           "       -------      --------    --------\n";
    for (const auto& [height, nearest, farthest] : s.terrainRanges) {
        // A range shows both ends; a discrete distance, stored with a farthest value of 0, shows
        // "--" as its maximum.
        out << std::string(8, ' ') << fixed(height, 6, 0) << std::string(7, ' ') << fixed(nearest, 7, 0)
            << (farthest > 0 ? "     " + fixed(farthest, 7, 0) : std::string(9, ' ') + "--") << "\n";
    }
}

void Screen3Run::writeSummary()
{
    const std::string summary = "\n      ***************************************\n"
                                "      *** SUMMARY OF SCREEN MODEL RESULTS ***\n"
                                "      ***************************************\n\n"
                                "  CALCULATION        MAX CONC    DIST TO   TERRAIN\n"
                                "   PROCEDURE        (UG/M**3)    MAX (M)    HT (M)\n"
                                " --------------    -----------   ---------   -------\n";
    // The heading goes to the file and to the screen, the result lines below to the file alone.
    out << summary;
    std::cout << summary;
    if (s.maxSimple > 0) {
        out << " SIMPLE TERRAIN     " << g11(s.maxSimple) << "   " << fixed(s.maxSimpleDistance, 7, 0)
            << "     " << fixed(s.maxSimpleTerrain, 5, 0) << "\n\n";
    }
    if (s.maxComplex > 0) {
        out << " COMPLEX TERRAIN    " << g11(s.maxComplex) << "   " << fixed(s.maxComplexDistance, 7, 0)
            << "     " << fixed(s.maxComplexTerrain, 5, 0) << " (24-HR CONC)\n\n";
    }
    // Steps through concentration and length in pairs. Writing the test as i + 1 < size also
    // covers an empty list, where size - 1 would wrap.
    for (std::size_t i = 0; i + 1 < s.cavity.size(); i += 2) {
        out << " BUILDING CAVITY    " << g11(s.cavity[i]) << "   " << fixed(s.cavity[i + 1], 7, 0)
            << "       --\n";
    }
    if (s.fumigation > 0) {
        out << " INV BREAKUP FUMI   " << g11(s.fumigation) << "   " << fixed(s.fumigationDistance, 7, 0)
            << "       --\n\n";
    }
    // Flushed here because one more question follows: SCREEN.OUT is complete even if that answer
    // is missing.
    out << "\n ***************************************************\n"
           " ** REMEMBER TO INCLUDE BACKGROUND CONCENTRATIONS **\n"
           " ***************************************************\n\n"
        << std::flush;
}

} // namespace

int main(int argc, char* argv[])
{
    standin::record(argc, argv);
    // Both files are opened in the working folder and before the objects that refer to them.
    // Binary mode keeps the plain line feeds as written.
    std::ofstream out("SCREEN.OUT", std::ios::binary);
    std::ofstream echo("SCREEN.DAT", std::ios::binary);
    Dialogue dialogue(echo);
    Screen3Run run(dialogue, out);
    try {
        run.run();
    } catch (const FortranError& error) {
        std::cout << std::flush;
        // The files are closed with whatever was written up to the error, so a broken run leaves
        // partial output behind.
        out.close();
        echo.close();
        if (error.text.empty()) {
            return 0; // SCREEN3 stops after a fatal set-up message with exit code 0
        }
        // The message goes to standard error in the style of a Fortran runtime. This path returns
        // directly, without the waiting time and exit code of the switches.
        std::cerr << "Fortran runtime error: " << error.text << "\n\nError termination. Backtrace:\n";
        return 2;
    }
    // Closed before the wait, so both files are complete while the program is still running.
    out.close();
    echo.close();
    standin::waitChosenTime();
    return standin::end(1);
}
