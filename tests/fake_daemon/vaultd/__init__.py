"""An in-memory vault that answers the daemon's requests, for demos and journeys.

`store` holds the state, `records` writes it in the reply forms, `dispatch`
routes one request to the handler of its family (`h_vault`, `h_secrets`,
`h_edit`, `h_org`, `h_agents`, `h_sync`).
"""
