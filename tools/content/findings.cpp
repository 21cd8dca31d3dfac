/*
 * Joins a finding's parts into one line of text; the line number is left out when it is 0, giving
 * "name: error: message".
 */
#include "content/findings.h"

namespace tool {

std::string format_finding(const Finding& finding) {
    std::string text = finding.file;
    if (finding.line > 0) {
        text += ":" + std::to_string(finding.line);
    }
    text += finding.severity == Severity::error     ? ": error: "
            : finding.severity == Severity::warning ? ": warning: "
                                                    : ": note: ";
    return text + finding.message;
}

} // namespace tool
