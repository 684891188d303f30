// Keeps the script library non-empty while its folders fill.
