# Placeholder; the stock image handling is configured here.
