#pragma once
// The post-processor variables: what each receives at the start of a run, at each tool change
// and for each operation.

namespace nc {

bool InitialisationVariables();
// Tool at index t of the tool table.
bool ChangementOutil(int t);
// Operation at a position of the document's operations.
bool EvaluationOperation(long position);

}  // namespace nc
