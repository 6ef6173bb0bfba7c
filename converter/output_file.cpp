// Placeholder until the conversion job lands.
