#pragma once

// Whether a write makes the indexes, triggers and views a user added to a
// table file, or leaves them out (for a copy that must hold the records
// whatever those objects do with them).
enum class AddedObjects { Made, LeftOut };
