#pragma once
// Whether standard error is a terminal (progress is shown only there).
namespace cli {
bool stderr_is_terminal();
}
