// The one result of a run of the pipeline over one input, whatever the outcome.
#pragma once

#include "mesh/selection.h"

#include <string>

namespace tessarin {

enum class Outcome {
    Converted,    // read, processed, and every byte of every product taken by its sink
    ReadFailed,   // the input could not be read to its end: nothing was written
    WriteFailed,  // a sink could not take every byte (failedProduct says which)
    NoMesh,       // the empty-selection check: no chosen object has a face to draw
    NoObjects,    // objects were to be chosen, and the file holds no geometry object
    NoSuchObject, // a name or number matches no object
    SeveralNamed, // a name matches several objects
    NotPrepared,  // a GPU pass could not take an object's vertices (passProblem says why)
};

// The products of a run, as a failure names them.
enum class Product { Code, Header, Picture };

struct RunResult {
    Outcome outcome = Outcome::Converted;
    // With the choice outcomes: what is wrong, in one line that lists the file's objects.
    std::string choiceProblem;
    // With NotPrepared: the pass, the object and what stopped it, in one line.
    std::string passProblem;
    // With ReadFailed or WriteFailed: the errno the system gave, or 0 when it gave none.
    int systemError = 0;
    Product failedProduct = Product::Code;
    // What was read and processed: every chosen object with its report, and the placement.
    Selection selection;
    // The threads the input was read and the code written with (1: no thread was started).
    int threads = 1;

    bool converted() const { return outcome == Outcome::Converted; }
    // The outcome is about what was chosen, not about reading or writing.
    bool choiceFailed() const {
        return outcome == Outcome::NoObjects || outcome == Outcome::NoSuchObject ||
               outcome == Outcome::SeveralNamed;
    }
};

} // namespace tessarin
