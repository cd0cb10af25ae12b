// A file with a variable made at start-up, which the start-up check must refuse.
#include <string>

extern const std::string kMadeAtStartUp;
const std::string kMadeAtStartUp(40, 'x');
